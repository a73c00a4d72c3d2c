/*
 * Finds the index of a source model by reading the model list afresh at each lookup and taking its
 * items in pairs, name then number.
 */
#include "ModelTable.h"

#include "DelimitedInput.h"
#include "NumberText.h"
#include "Paths.h"
#include "WholeFile.h"

namespace harlo::ModelTable {

std::optional<Record> lookup(const QString& model)
{
    const std::optional<std::string> text = readWholeFile(Paths::inProgram(Paths::ModelsList));
    if (!text)
        return std::nullopt;
    DelimitedInput input(*text);
    while (const std::optional<DelimitedInput::Item> name = input.next()) {
        const std::optional<DelimitedInput::Item> index = input.next();
        const std::optional<int16_t> number = index ? toInt16(index->text) : std::nullopt;
        if (!number)
            return std::nullopt; // a broken record ends the reading
        const QString recordName = QString::fromStdString(name->text);
        // The table name is sought inside the model text, not the reverse: a record SIM-E1 would
        // also match SIM-E100, so a longer name has to stand before its shorter form.
        if (model.contains(recordName, Qt::CaseInsensitive))
            return Record {recordName, *number};
    }
    return std::nullopt;
}

} // namespace harlo::ModelTable
