#pragma once

#include <QWidget>
#include <array>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace harlo {

// The debug monitor: counters and timings of the acquisition and processing,
// and notes on gaps. The writers fill it whether it is shown or not; the
// operator shows it from the status bar and hides it with its button.
class frmDebug final : public QWidget {
    Q_OBJECT
public:
    static constexpr int BoxCount = 9;
    static constexpr int BufferBehind = 6;

    // helpFileName chooses the window icon of the brand.
    explicit frmDebug(const std::string& helpFileName, QWidget* parent = nullptr);

    QLineEdit* Text1(int index) const { return boxes_.at(static_cast<std::size_t>(index)); }
    QListWidget* List1() const { return list_; }
    QPushButton* Command1() const { return hideButton_; }

    void setText(int index, const QString& text);
    void addLine(const QString& line);

    // True once "Buffer behind" has gone above 5 while this window exists.
    bool bufferBehindMarked() const { return marked_; }

private:
    void boxChanged();

    std::array<QLineEdit*, BoxCount> boxes_{};
    QListWidget* list_ = nullptr;
    QPushButton* hideButton_ = nullptr;
    bool marked_ = false;
};

} // namespace harlo
