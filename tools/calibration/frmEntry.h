#pragma once

#include <QDialog>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace harlo {

// The reference-value dialog: the prompt of a grid row, a box for the value
// the external meter shows, and OK. Keys other than digits, "." and
// Backspace are dropped; Enter is OK; an empty box is refused, and so is a
// reading that is not above 0, naming the channel. Closing it by its close
// box delivers nothing; Escape does nothing.
class frmEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmEntry(int rowIndex, QWidget* parent = nullptr);

    // The prompt of a row: by its slot within the phase.
    static QString promptText(int rowIndex);
    // The value of an entry: its leading number, as the box's text reads;
    // nothing when it holds no reading above 0, from which no gain follows.
    static std::optional<float> entryValue(const QString& text);
    // Why the entry of a row is refused; nothing when it is taken.
    static std::optional<QString> entryRefusal(int rowIndex, const QString& text);

    // A run whose prompts no operator answers in a window: answered from a
    // script, or on a platform where no window is seen, where a prompt
    // without an answer ends the program (ExitFailed) instead of waiting.
    static bool promptsWithoutWindows();

    // The value of a row from the operator: this dialog, or in a run without
    // windows the prompt service's input box with the same prompt and rules.
    static std::optional<float> ask(int rowIndex, QWidget* parent);

    std::optional<float> value() const { return value_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape does not close it: the dialog has no Cancel, and closing it
    // ends the program.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Command1_Click();

    int rowIndex_ = 0;
    QLabel* lblValue_ = nullptr;
    QLineEdit* txtValue_ = nullptr;
    std::optional<float> value_;
};

} // namespace harlo
