/*
 * Keeps the state the window displays and runs one conversion at a time. start and convertClicked
 * both lead to convert, which derives the output paths, marks the model busy and hands the work to
 * a DataFileConverter. Progress and completion come back as label text, announced through the
 * changed hook; a ConversionFailure goes to fail, which ends the program.
 */
#include "ConverterModel.h"

#include "AsciiOutputPaths.h"
#include "ConversionFailure.h"
#include "ProgramEnd.h"

namespace harlo {

ConverterModel::ConverterModel(ReplayLibrary& library, Hooks hooks) : library_(library), hooks_(std::move(hooks)) {}

ConverterModel::Outcome ConverterModel::start(const std::string& commandLinePath)
{
    includeVoltage_ = false;
    dataFile_ = commandLinePath;
    if (dataFile_.empty()) {
        command1Enabled_ = command2Enabled_ = true;
        changed();
        return Outcome::Waiting;
    }
    command1Enabled_ = command2Enabled_ = false;
    changed();
    const Outcome outcome = convert();
    // Sounds for a whole and for an incomplete conversion; a failed one has ended the program
    // inside convert.
    if (outcome != Outcome::NoDataFile && hooks_.beep)
        hooks_.beep();
    return outcome;
}

void ConverterModel::fileSelected(const std::string& path)
{
    if (path.empty())
        return;
    dataFile_ = path;
    command1Enabled_ = true;
    changed();
}

void ConverterModel::convertClicked()
{
    // The pump hook can deliver a click while convert is still running; busy_ makes this test fail
    // then, so no second conversion starts inside the first.
    if (!command1Enabled())
        return;
    convert();
}

ConverterModel::Outcome ConverterModel::convert()
{
    const std::optional<AsciiOutputPaths> paths = AsciiOutputPaths::forDataFile(dataFile_);
    if (!paths)
        return Outcome::NoDataFile;
    labelVisible_ = true;
    labelCentred_ = false;
    busy_ = true;
    changed();
    // Stands outside the try block, so that the handler can still ask it for the incomplete files.
    // The callback announces the new label before it pumps, so the events processed then can show
    // it.
    DataFileConverter converter(library_, [this](const std::string& text) {
        label_ = text;
        changed();
        if (hooks_.pump)
            hooks_.pump();
    });
    try {
        const DataFileConverter::Result result = converter.convert(dataFile_, *paths, includeVoltage_);
        // Cleared before changed(), so that the buttons are updated together with the completion
        // text.
        busy_ = false;
        labelCentred_ = true;
        label_ = DataFileConverter::completionText(result.windows);
        changed();
        if (result.endNote.empty())
            return Outcome::Converted;
        tell("The conversion of " + dataFile_ + " is incomplete: " + result.endNote, PromptIcon::Warning);
        return Outcome::Incomplete;
    } catch (const ConversionFailure& failure) {
        fail(failure.what(), converter);
    }
}

void ConverterModel::fail(const std::string& cause, const DataFileConverter& converter)
{
    std::string text = "The conversion of " + dataFile_ + " failed: " + cause;
    const std::vector<std::filesystem::path> incomplete = converter.incompleteFiles();
    // An empty list has two meanings, told apart here: no file was created, or those created were
    // all completed.
    if (!converter.anyFileWritten())
        text += "\nNo text file was written.";
    else if (incomplete.empty())
        text += "\nNo text file was left incomplete.";
    else
        text += "\nThe text files written so far are incomplete:";
    for (const std::filesystem::path& file : incomplete)
        text += "\n" + file.string();
    tell(text, PromptIcon::Critical);
    ProgramEnd::now(ExitFailed);
}

void ConverterModel::tell(const std::string& text, PromptIcon icon) const
{
    Prompt::instance().message(QString::fromLatin1(Caption), QString::fromStdString(text), PromptButtons::Ok, icon);
}

void ConverterModel::changed() const
{
    if (hooks_.changed)
        hooks_.changed();
}

} // namespace harlo
