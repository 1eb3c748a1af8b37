#pragma once
// Builds the data-aware controls of one page of a record form, each bound to its field of the
// form's dataset and named after it ("Edit" + field, "Combo" + field …) so that tests and the
// read-only switch find them; and the lines of captions and controls that lay the page out.
#include <QHBoxLayout>
#include <QLabel>
#include <initializer_list>
#include <utility>

#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"

namespace tav::data {
class TableDataset;
}

namespace tav::common {

class CamposPagina {
 public:
  CamposPagina(data::TableDataset* ds, QWidget* pagina) : ds_(ds), pagina_(pagina) {}

  // An edit `chars` characters wide (0: as wide as the layout makes it).
  ui::DbEdit* edit(const char* campo, int chars);
  ui::DbDateEdit* fecha(const char* campo);
  ui::DbSpinEdit* spin(const char* campo, int desde, int hasta);
  ui::DbCheckBox* check(const char* campo, const char* texto);
  // A drop-down of fixed items (shown, stored); it can be cleared.
  ui::DbComboBox* combo(const char* campo, const ui::ChoiceList& items, int chars);
  // A drop-down of the rows of `origen`: stores `clave`, shows `muestra`; it can be cleared.
  ui::DbLookupCombo* lookup(const char* campo, data::TableDataset* origen, const char* clave,
                            const char* muestra, int chars);
  ui::DbRadioGroup* radio(const char* campo, const char* titulo, const ui::ChoiceList& items);
  QLabel* etiqueta(const char* texto);

  // A line of captions and controls, left-aligned; an empty caption puts none.
  QHBoxLayout* linea(std::initializer_list<std::pair<const char*, QWidget*>> partes);

 private:
  void ancho(QWidget* w, int chars);
  data::TableDataset* ds_;
  QWidget* pagina_;
};

}  // namespace tav::common
