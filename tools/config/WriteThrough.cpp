#include "WriteThrough.h"

#include <QLineEdit>

namespace harlo {

void WriteThrough::bind(QLineEdit* box, Store store, Stored stored, std::function<void()> onStored)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [this, box, store, onStored] {
        if (!loading_)
            changed(box, store, onStored);
    });
    QObject::connect(box, &QLineEdit::editingFinished, box, [this, box, stored] { left(box, stored); });
}

void WriteThrough::changed(QLineEdit* box, const Store& store, const std::function<void()>& onStored)
{
    const WriteResult result = store(box->text());
    mark(box, result == WriteResult::Refused);
    if (result == WriteResult::Stored) {
        unstored_.erase(box);
        onStored();
    } else {
        unstored_.insert(box);
    }
}

void WriteThrough::left(QLineEdit* box, const Stored& stored)
{
    if (unstored_.erase(box) == 0)
        return;
    Loading loading(*this);
    box->setText(stored());
    mark(box, false);
}

void WriteThrough::mark(QLineEdit* box, bool refused)
{
    box->setProperty(RefusedProperty, refused);
    box->setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffc8c8; }") : QString());
    box->setToolTip(refused ? QStringLiteral("Not stored: the field does not take this value") : QString());
}

} // namespace harlo
