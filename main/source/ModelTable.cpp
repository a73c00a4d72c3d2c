#include "ModelTable.h"

#include "DelimitedInput.h"
#include "NumberText.h"
#include "Paths.h"

#include <fstream>
#include <sstream>

namespace harlo::ModelTable {

std::optional<Record> lookup(const QString& model)
{
    std::ifstream file(Paths::inProgram(Paths::ModelsList), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    DelimitedInput input(text);
    while (const std::optional<DelimitedInput::Item> name = input.next()) {
        const std::optional<DelimitedInput::Item> index = input.next();
        const std::optional<int16_t> number = index ? toInt16(index->text) : std::nullopt;
        if (!number)
            return std::nullopt; // a broken record ends the reading
        const QString recordName = QString::fromStdString(name->text);
        if (model.contains(recordName, Qt::CaseInsensitive))
            return Record {recordName, *number};
    }
    return std::nullopt;
}

} // namespace harlo::ModelTable
