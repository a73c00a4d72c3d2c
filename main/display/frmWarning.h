#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QPoint;

namespace harlo {

struct AppState;

// Shown during the countdown before a live test: where the test's data will
// be stored, or that nothing will be stored and the test cannot be replayed.
// Not modal, in front of the main window; the countdown that shows it also
// closes it.
class frmWarning final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* DesignCaption = "Warning";
    static constexpr const char* NoSavingCaption = "WARNING!";
    static constexpr const char* DesignNote =
        "Data will be saved in HARLO\\data_files\\HARLOZARNL_H-000123.harlo_data";
    static constexpr const char* NoSavingWarning =
        "Warning:  Data saving is disabled.  This test can not be replayed later.";

    // Reads the brand (help file name), the test category, the test number of
    // the analysis settings and the main window from state whenever loaded.
    explicit frmWarning(const AppState& state, QWidget* parent = nullptr);

    // The setup's data-saving code: 3 measurement results, 4 raw data only;
    // nothing is saved under any other code. Set before Show.
    int16_t warn_code = 0;

    // Builds the texts for warn_code, applies the OEM icon and shows the
    // window without making it modal.
    void Show();

    // Places the window 4500 twips right of and 2000 twips below the main
    // window's top left corner.
    void placeBeside(const QPoint& mainWindowTopLeft);
    void placeBesideMainWindow();

    // The full path of the file the note names; empty while no file is
    // saved.
    const QString& dataFileName() const { return dataFileName_; }

    QLabel* lblNote = nullptr;
    QLabel* lblWarning = nullptr;

private:
    void Form_Load();
    void showNote(const char* leadingWords, bool rawData);
    void fitNote();
    QString buildDataFileName(bool rawData) const;

    const AppState& state_;
    QString dataFileName_;
};

} // namespace harlo
