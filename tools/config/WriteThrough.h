#pragma once

#include "StampedWrite.h"

#include <QString>
#include <functional>
#include <set>

class QLineEdit;

namespace harlo {

// The text boxes of an editor window that store their text the moment it
// changes. While the window fills its boxes (loading) nothing is stored. A
// text that was not stored (empty, or refused by its field) stays in its box
// until the box is left, then the stored value shows again; a refused text
// is marked meanwhile.
class WriteThrough {
public:
    using Store = std::function<WriteResult(const QString& text)>;
    using Stored = std::function<QString()>;
    // Why a refused text was refused; empty: its field does not take it.
    using Refusal = std::function<QString()>;

    // Loading for the life of the object; the flag before it comes back.
    class Loading {
    public:
        explicit Loading(WriteThrough& boxes) : flag_(boxes.loading_), was_(flag_) { flag_ = true; }
        ~Loading() { flag_ = was_; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        bool& flag_;
        bool was_;
    };

    bool loading() const { return loading_; }

    // `store` runs for every change outside loading; `stored` gives the text
    // of the stored value; `onStored` follows every stored change; `refusal`
    // says why a text was refused.
    void bind(QLineEdit* box, Store store, Stored stored, std::function<void()> onStored, Refusal refusal = {});

    // The mark of a refused text, as a property for the window's tests.
    static constexpr const char* RefusedProperty = "refused";

private:
    void changed(QLineEdit* box, const Store& store, const std::function<void()>& onStored, const Refusal& refusal);
    void left(QLineEdit* box, const Stored& stored);
    static void mark(QLineEdit* box, bool refused, const QString& why = {});

    bool loading_ = false;
    std::set<QLineEdit*> unstored_;
};

} // namespace harlo
