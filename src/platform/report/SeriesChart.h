#pragma once
// The bar chart of several series (Element::chartSeries): each bar stands at its place on the
// category axis, the bars of one place side by side in series order, over a value axis that is
// fixed by chartMin/chartMax or taken from the values; a title above and a legend of the series'
// titles below.

#include <vector>

#include "Page.h"
#include "Report.h"

namespace tav::report {

class TextMeasure;

// The colour a series is drawn in: its own, or the index-th of a few distinct colours.
QColor seriesColor(const Element::ChartSeries& series, int index);

// Lays the chart out in e.rect (band millimetres), appending its primitives.
void layoutSeriesChart(const Element& e, const TextMeasure& measure, std::vector<Primitive>& out);

}  // namespace tav::report
