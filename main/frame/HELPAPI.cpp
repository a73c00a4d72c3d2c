/*
 * Turns a help command and context number into a page of the help folder and opens it in the
 * viewer.
 */
#include "HELPAPI.h"

#include "Paths.h"

#include <QCursor>
#include <QGuiApplication>

namespace harlo {
namespace {

const char* pageName(int16_t command, int32_t context)
{
    if (command == HELPAPI::DisplayIndex)
        return "index.html";
    // Only these four contexts have a page of their own; 0, for example, gives the contents.
    switch (context) {
    case 20: return "setup.html";
    case 300: return "setup-flicker.html";
    case 30: return "additional-setup.html";
    case 310: return "additional-setup-flicker.html";
    default: return "contents.html";
    }
}

// The hourglass shows while the help opens.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

std::filesystem::path HELPAPI::pageFor(int16_t command, int32_t data)
{
    return Paths::helpFolder() / pageName(command, data);
}

void HELPAPI::show_help(int16_t command, int32_t data)
{
    // Its destructor restores the cursor on every way out of this method, also when open throws.
    WaitCursor hourglass;
    if (helpFileName_ == "harlozarnl.chm" || helpFileName_ == "kalto.chm")
        viewer_.open(pageFor(command, data));
}

} // namespace harlo
