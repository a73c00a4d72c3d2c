/*
 * Answers horizontal display headers from the fixed caption list and leaves every other request to
 * the proxied model.
 */
#include "ColumnCaptions.h"

namespace harlo {

QVariant ColumnCaptions::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
        return captions_[section];
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace harlo
