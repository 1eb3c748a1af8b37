#pragma once
// Column titles of the grids: "~" breaks a title into two lines ("Tras-~pasar"). Every grid
// draws its titles through this, whether it shows a dataset (GridModel) or rows of its own.
#include <QString>

namespace tav::ui {

inline QString gridTitleText(QString title) { return title.replace(u'~', u'\n'); }

}  // namespace tav::ui
