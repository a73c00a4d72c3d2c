/*
 * Shows the model's tests in a read-only grid with two buttons under it. A proxy between the
 * list's data and the grid takes headings and cell texts from the list, while the binding ties the
 * buttons to the model and routes their clicks to its handlers. The model's current row is put
 * into the grid once, at construction; after that, row changes in the grid go back to the model.
 * The dialog reaches the model through a plain pointer, which detach() clears.
 */
#include "frmTestList.h"

#include "EditionIcon.h"
#include "FormBinding.h"
#include "TestListModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace harlo {
namespace {

// The grid's view of the test list: the list's own headings and cell texts.
class TestListColumns final : public QIdentityProxyModel {
public:
    TestListColumns(TestListModel& list, QObject* parent) : QIdentityProxyModel(parent), list_(list)
    {
        setSourceModel(&list.Data_TestList);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Sections are numbered from 0; one past the heading table, a vertical header or another
        // role falls through to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(TestListModel::ColumnHeadings.size()))
            return QString::fromLatin1(TestListModel::ColumnHeadings[std::size_t(section)]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows and columns match the source one to one, so the index can be passed to the list
        // unmapped. Roles other than display keep the source's answer.
        if (role == Qt::DisplayRole)
            return list_.cellText(index.row(), index.column());
        return QIdentityProxyModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The list only shows the tests; it writes nothing.
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    }

private:
    TestListModel& list_;
};

} // namespace

frmTestList::frmTestList(TestListModel& model, QWidget* parent)
    : QDialog(parent), model_(&model), binding_(new FormBinding(model, this)), grid_(new QTableView(this))
{
    setObjectName(QStringLiteral("frmTestList"));
    setWindowTitle(QString::fromStdString(model.caption));
    if (model.oemIcon)
        setWindowIcon(oemEditionIcon());
    grid_->setObjectName(QStringLiteral("DBGrid_TestList"));
    grid_->setModel(new TestListColumns(model, this));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* getSetup = new QPushButton(this);
    auto* replay = new QPushButton(this);
    buttons->addWidget(getSetup);
    buttons->addWidget(replay);
    layout->addLayout(buttons);
    binding_->bindButton(model.cmdGetSetup, getSetup, QStringLiteral("cmdGetSetup"),
                         [this] { model_->cmdGetSetup_Click(); });
    binding_->bindButton(model.cmdReplay, replay, QStringLiteral("cmdReplay"), [this] { model_->cmdReplay_Click(); });
    binding_->refresh();
    if (model.currentRow >= 0)
        grid_->setCurrentIndex(grid_->model()->index(model.currentRow, 0));
    // The selection model exists only once setModel() has run. Connecting after the initial
    // setCurrentIndex() keeps that first selection from being reported back to the model as a
    // change.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The current index is invalid when no row is current, and model_ is null after
                // detach().
                if (model_ && current.isValid())
                    model_->rowChanged(current.row());
            });
    resize(900, 400);
}

frmTestList::~frmTestList() { detach(); }

void frmTestList::detach()
{
    // The destructor calls this again after an explicit detach(), so a second call must do
    // nothing.
    if (!model_)
        return;
    binding_->detach();
    model_ = nullptr;
}

} // namespace harlo
