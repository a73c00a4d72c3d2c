#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace harlo {

// The model table database/models.list of the program folder: records of a
// model name (which may be quoted) and a model index, items separated by
// commas or line ends. The index picks the command variants a model
// understands.
namespace ModelTable {

struct Record {
    QString name;
    int16_t index = 0;
};

// The first record, in file order, whose name occurs in the model text
// without regard to case (an empty name matches every model). Nothing when
// no record matches, or when the file cannot be read before a match.
std::optional<Record> lookup(const QString& model);

// The larger model of the maker's pair and its smaller variant, which only
// the current limit tells apart.
inline const QString LargerModel = QStringLiteral("SIM-B6000");
inline const QString SmallerModel = QStringLiteral("SIM-B3000");
constexpr int16_t SmallerModelIndex = 33;
constexpr double SmallerModelCurrentBelow = 6.1;

// The two models that have no switch for the external impedance network.
inline const QStringList WithoutNetworkSwitch = {QStringLiteral("SIM-E100"), QStringLiteral("SIM-E200")};

} // namespace ModelTable
} // namespace harlo
