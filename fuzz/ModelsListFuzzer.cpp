// The model table database/models.list, in which identification looks up
// the model a source names.

#include "FuzzSupport.h"
#include "ModelTable.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // writeFile() makes no folders, so this one has to exist before the first input.
    std::filesystem::create_directories(harlo::fuzz::homeFolder() / "database");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    writeFile(homeFolder() / "database/models.list", bytesOf(data, size));
    for (const char* model : {"SIM-G100", "SIM-B6000", "CAVREN", ""}) {
        const QString named = QString::fromLatin1(model);
        const std::optional<harlo::ModelTable::Record> record = harlo::ModelTable::lookup(named);
        // The name asked for must contain the record's name in any case: for "SIM-G100" a record
        // "sim-g" passes and "SIM-B" is a finding. The empty name accepts only an empty record
        // name.
        if (record && !named.contains(record->name, Qt::CaseInsensitive))
            fail("the model " + named.toStdString() + " found the record " + record->name.toStdString());
    }
    return 0;
}
