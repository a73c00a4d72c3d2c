/*
 * Stores the text of a box at each change outside loading, and brings back the stored value when
 * the user leaves a box whose last text was not stored. changed puts such a box into unstored_,
 * and left takes it out again.
 */
#include "WriteThrough.h"

#include <QLineEdit>

namespace harlo {

void WriteThrough::bind(QLineEdit* box, Store store, Stored stored, std::function<void()> onStored, Refusal refusal)
{
    // The lambdas keep this, so the object must outlive the boxes' signals; box as the context
    // ends the connection with the box.
    QObject::connect(box, &QLineEdit::textChanged, box, [this, box, store, onStored, refusal] {
        if (!loading_)
            changed(box, store, onStored, refusal);
    });
    QObject::connect(box, &QLineEdit::editingFinished, box, [this, box, stored] { left(box, stored); });
}

void WriteThrough::changed(QLineEdit* box, const Store& store, const std::function<void()>& onStored,
                           const Refusal& refusal)
{
    const WriteResult result = store(box->text());
    const bool refused = result == WriteResult::Refused;
    mark(box, refused, refused && refusal ? refusal() : QString());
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
    // setText emits textChanged; without the guard the restored value would be passed to store
    // again.
    Loading loading(*this);
    box->setText(stored());
    mark(box, false);
}

void WriteThrough::mark(QLineEdit* box, bool refused, const QString& why)
{
    box->setProperty(RefusedProperty, refused);
    box->setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffc8c8; }") : QString());
    const QString fieldRefusal = QStringLiteral("Not stored: the field does not take this value");
    box->setToolTip(refused ? (why.isEmpty() ? fieldRefusal : why) : QString());
}

} // namespace harlo
