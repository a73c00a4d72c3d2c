/*
 * Connects plain model objects with Qt widgets in both directions. Binding a control adds a show
 * function that copies its state into the widget and, where the operator can act, connects a
 * handler that changes the model. The model's observer is refresh, which runs the show functions
 * in the order they were added. Shows and handlers hold references to the model's controls, so
 * detach must come before the model is destroyed.
 */
#include "FormBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace harlo {

// An entry either shows state or filters events. Show entries have no watched widget; filter
// entries have a show that does nothing, because refresh calls show without testing it.
struct FormBinding::Binding {
    std::function<void()> show;
    QObject* watched = nullptr;
    std::function<bool(QEvent*)> filter;
};

// The model has room for one observer, so a second binding on the same model would take the
// updates away from the first.
FormBinding::FormBinding(FormModel& model, QObject* parent) : QObject(parent), model_(&model)
{
    model.setObserver([this] { refresh(); });
}

FormBinding::~FormBinding() { detach(); }

// The observer has to go because it captures this, and the shows because they refer to the
// controls. The signal connections stay; their handlers find model_ null and do nothing.
void FormBinding::detach()
{
    if (model_)
        model_->setObserver({});
    model_ = nullptr;
    bindings_.clear();
}

void FormBinding::addShow(std::function<void()> show) { bindings_.push_back({std::move(show), nullptr, {}}); }

void FormBinding::refresh()
{
    // A change reported while the shows run returns here instead of starting them again. The loop
    // walks bindings_ itself, so no show may bind or detach.
    if (refreshing_ || !model_)
        return;
    refreshing_ = true;
    for (const Binding& binding : bindings_)
        binding.show();
    refreshing_ = false;
}

bool FormBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (model_) {
        for (const Binding& binding : bindings_)
            if (binding.watched == watched && binding.filter && binding.filter(event))
                return true;
    }
    return QObject::eventFilter(watched, event);
}

// Nothing is shown yet: the widget takes the control's state at the next refresh, so one has to
// follow the binding.
void FormBinding::bind(Control& control, QWidget* widget, const QString& name)
{
    widget->setObjectName(name);
    addShow([&control, widget] {
        widget->setEnabled(control.enabled());
        widget->setVisible(control.visible());
    });
}

void FormBinding::bindFrame(Control& frame, QGroupBox* box, const QString& name)
{
    bind(frame, box, name);
    addShow([&frame, box] { box->setTitle(labelText(frame.caption())); });
}

void FormBinding::bindLabel(Control& label, QLabel* widget, const QString& name)
{
    bind(label, widget, name);
    addShow([&label, widget] { widget->setText(labelText(label.caption())); });
}

// click must hold a function, as it is called without a test. No refresh follows it, because the
// changes it makes to the model come back through the observer.
void FormBinding::bindButton(Control& button, QAbstractButton* widget, const QString& name, std::function<void()> click)
{
    bind(button, widget, name);
    addShow([&button, widget] { widget->setText(shownCaption(button.caption())); });
    connect(widget, &QAbstractButton::clicked, this, [this, click] {
        if (model_)
            click();
    });
}

void FormBinding::bindHelpKey(QWidget* form, std::function<void()> help)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), form);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this, help] {
        if (model_)
            help();
    });
}

void FormBinding::bindCheckBox(CheckBox& box, QCheckBox* widget, const QString& name)
{
    bind(box, widget, name);
    addShow([&box, widget] {
        const QSignalBlocker blocker(widget);
        widget->setText(shownCaption(box.caption()));
        widget->setCheckState(box.value() == 1 ? Qt::Checked : box.value() == 2 ? Qt::PartiallyChecked
                                                                                : Qt::Unchecked);
    });
    connect(widget, &QCheckBox::clicked, this, [this, &box](bool checked) {
        if (!model_)
            return;
        box.setValue(checked ? 1 : 0);
        refresh();
    });
}

void FormBinding::bindOptions(OptionGroup& group, const std::vector<QRadioButton*>& buttons, const QString& name,
                              std::function<void(int)> afterClick)
{
    for (int i = 0; i < int(buttons.size()) && i < group.count(); ++i) {
        QRadioButton* button = buttons[std::size_t(i)];
        // The model keeps the group's one selection, which may be none.
        button->setAutoExclusive(false);
        bind(group.option(i), button, elementName(name, i));
        addShow([&group, button, i] {
            const QSignalBlocker blocker(button);
            button->setText(shownCaption(group.option(i).caption()));
            button->setChecked(group.isSelected(i));
        });
        connect(button, &QRadioButton::clicked, this, [this, &group, i, afterClick] {
            if (!model_)
                return;
            group.select(i);
            if (afterClick)
                afterClick(i);
            // Clicking the selected button unchecks it in Qt, as it is not exclusive. The model's
            // selection does not change and reports nothing, so this refresh is what checks the
            // button again.
            refresh();
        });
    }
}

void FormBinding::bindText(TextBox& box, QLineEdit* widget, const QString& name, std::function<bool(char)> keyAccepted,
                           bool selectOnFocus)
{
    bind(box, widget, name);
    addShow([&box, widget] {
        const QString text = QString::fromStdString(box.text());
        // While the operator types, the text comes back through the observer unchanged; setting it
        // again would move the cursor to the end.
        if (widget->text() != text) {
            const QSignalBlocker blocker(widget);
            widget->setText(text);
        }
    });
    connect(widget, &QLineEdit::textEdited, this, [this, &box](const QString& text) {
        if (model_)
            box.setText(text.toStdString());
    });
    if (!keyAccepted && !selectOnFocus)
        return;
    widget->installEventFilter(this);
    bindings_.push_back({[] {}, widget, [widget, keyAccepted, selectOnFocus](QEvent* event) {
                             if (event->type() == QEvent::KeyPress && keyAccepted) {
                                 const QString text = static_cast<QKeyEvent*>(event)->text();
                                 // Keys without text, such as the arrows, pass unasked. A 5 is
                                 // asked about as '5', but a character outside ASCII as '\0'.
                                 const char key = text.size() == 1 && text[0].unicode() < 128 ? char(text[0].unicode())
                                                                                              : '\0';
                                 return !text.isEmpty() && !keyAccepted(key);
                             }
                             if (event->type() == QEvent::FocusIn && selectOnFocus) {
                                 // Waits until the pending focus change is done, because the mouse
                                 // press that brought the focus would otherwise clear the
                                 // selection. A text of "12.5" with two blanks after it gets its
                                 // first four characters selected.
                                 QTimer::singleShot(0, widget, [widget] {
                                     widget->setSelection(0, int(widget->text().trimmed().size()));
                                 });
                             }
                             return false;
                         }});
}

void FormBinding::bindList(ListBox& list, QComboBox* widget, const QString& name)
{
    bind(list, widget, name);
    // The entries are filled in once, so a refresh only moves the position. Qt selects the first
    // entry added to an empty box; the next refresh puts the model's index there, -1 for none.
    for (const std::string& entry : list.entries())
        widget->addItem(QString::fromStdString(entry));
    addShow([&list, widget] {
        const QSignalBlocker blocker(widget);
        widget->setCurrentIndex(list.index());
    });
    connect(widget, &QComboBox::activated, this, [this, &list](int index) {
        if (!model_)
            return;
        list.setIndex(index);
        refresh();
    });
}

QGroupBox* FormBinding::optionFrame(Frame& frame, OptionGroup& group, const char* frameName, const char* groupName,
                                    QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(box);
    std::vector<QRadioButton*> buttons;
    for (int i = 0; i < group.count(); ++i) {
        buttons.push_back(new QRadioButton(box));
        layout->addWidget(buttons.back());
    }
    bindFrame(frame, box, QLatin1String(frameName));
    bindOptions(group, buttons, QLatin1String(groupName));
    return box;
}

QString elementName(const QString& array, int index) { return QStringLiteral("%1_%2").arg(array).arg(index); }

QString shownCaption(const std::string& caption) { return QString::fromStdString(caption); }

QString labelText(const std::string& caption)
{
    const QString source = QString::fromStdString(caption);
    QString text;
    // Turns "&OK" into "OK" and "A && B" into "A & B". The extra step of i consumes a pair as one
    // character; a single "&" at the end is dropped.
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] != QLatin1Char('&')) {
            text += source[i];
        } else if (i + 1 < source.size() && source[i + 1] == QLatin1Char('&')) {
            text += QLatin1Char('&');
            ++i;
        }
    }
    return text;
}

} // namespace harlo
