#pragma once

#include "HelpViewer.h"

#include <QWidget>

class QTextBrowser;

namespace harlo {

// The program's own help window: the shipped help pages in a browser of its
// own, so that help opens on every machine, with or without a desktop that
// launches a web browser. One window for the run: each request shows the
// page asked for and brings the window forward; the pages' links move
// within it.
class frmHelp final : public QWidget, public HelpViewer {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);

    bool open(const std::filesystem::path& page) override;

    QTextBrowser* txtHelp() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

} // namespace harlo
