#pragma once

#include "ReadoutInstances.h"
#include "ReadoutModel.h"

#include <QWidget>
#include <array>
#include <string>
#include <string_view>

class QLabel;

namespace harlo {

// A readout drawn: the labels of both sets of its model, placed by hand
// from the model's twips so that a caption or colour changes one or two
// labels and lays nothing out. Only the shown set is visible.
class ReadoutControl final : public QWidget {
    Q_OBJECT
public:
    explicit ReadoutControl(ReadoutModel::Kind kind, QWidget* parent = nullptr);
    // A readout of a test window as its definition loads it: stored
    // properties read, placed and sized in the container, shown or hidden.
    ReadoutControl(const ReadoutInstance& instance, QWidget* parent = nullptr);

    const ReadoutModel& model() const { return model_; }

    void readProperties(const ReadoutPropertyBag& stored);
    // Place and size in the container, in twips; the model takes the size
    // unrounded.
    void setGeometryTwips(const TwipsRect& place);

    // Caption 1 is the name, 2 to 4 the values, of the shown set.
    void setCaption(int number, const std::string& text);
    std::string caption(int number) const { return model_.caption(number); }
    // 0x00BBGGRR of the value of phase 0 to 2, in both sets.
    void setValueColor(int phase, int32_t colour);

    // By name, as the window definitions and the by-name callers spell
    // them; raises ReadoutPropertyError and changes nothing on a name the
    // control lacks or a text that does not convert.
    void setPropertyText(std::string_view name, std::string_view text);
    std::string propertyText(std::string_view name) const { return model_.propertyText(name); }

    QLabel* nameLabel(int set) const { return names_.at(set); }
    QLabel* valueLabel(int set, int phase) const;

signals:
    // Every set of a property tells the container, so that a window
    // definition saved afterwards keeps it.
    void propertyChanged(harlo::ReadoutProperty property);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void changed(ReadoutProperty property);
    void refresh(ReadoutProperty property);
    void placeLabels();
    void showSet();
    void applyFonts();
    void applyColour(int phase);
    void applyCaptions();

    ReadoutModel model_;
    std::array<QLabel*, 2> names_{};
    std::array<std::array<QLabel*, ReadoutGeometry::MaxValues>, 2> values_{};
    QSize modelPixels_; // the size the model was given in twips, on screen
};

} // namespace harlo
