/*
 * Stops the program with the driver's text on a negative NI-DAQmx status, and clears tasks under
 * the same check.
 */
#include "DaqmxCheck.h"

#include "CardMessages.h"

#include <string>
#include <utility>
#include <vector>

namespace harlo {

void daqmx_check(Daqmx& driver, int32_t status)
{
    if (status >= 0)
        return;
    // An empty buffer makes the driver return the size the text needs, so it is asked twice.
    const int32_t size = driver.DAQmxGetErrorString(status, {});
    std::vector<char> text(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 0)
        driver.DAQmxGetErrorString(status, text);
    text.back() = '\0';
    endAfterCardMessage("DAQmx error code = " + std::to_string(status) + "\r\nError message = " + text.data());
}

void daqmx_clear_task(Daqmx& driver, DaqmxTaskHandle& task)
{
    if (task == 0)
        return;
    daqmx_check(driver, driver.DAQmxClearTask(std::exchange(task, 0)));
}

} // namespace harlo
