#pragma once

#include <QIdentityProxyModel>
#include <QStringList>

namespace harlo {

// A grid's own column captions over a data control, whose columns are headed
// by the field names.
class ColumnCaptions final : public QIdentityProxyModel {
public:
    ColumnCaptions(QStringList captions, QObject* parent) : QIdentityProxyModel(parent), captions_(std::move(captions)) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList captions_;
};

} // namespace harlo
