#pragma once

#include <QWidget>
#include <functional>

namespace harlo {

class FormBinding;
class HeaderFooterModel;

// The report header editor: two lines, stored when the window closes.
class frmHeaderFooter final : public QWidget {
    Q_OBJECT
public:
    // close: stores the lines; false keeps the window open.
    frmHeaderFooter(HeaderFooterModel& model, std::function<bool()> close, QWidget* parent = nullptr);
    ~frmHeaderFooter() override;

    void detach();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HeaderFooterModel* model_;
    FormBinding* binding_;
    std::function<bool()> close_;
};

} // namespace harlo
