/*
 * Creates the bound controls of one page and strings them into captioned lines. Each field control
 * goes through enlaza, which names it and ties it to its field, and then takes its own range,
 * items, lookup or width. The class keeps just the two pointers it was given, so dataset and page
 * must outlive the calls made on it.
 */
#include "common/CamposPagina.h"

#include "core/Text.h"
#include "ui/Forms.h"

namespace tav::common {

namespace {

using tav::core::u;

// Names a control after its field and binds it.
template <typename Control>
Control* enlaza(Control* c, const char* prefijo, const char* campo, data::TableDataset* ds) {
  // The name is prefix plus field, so an edit on CODIGO becomes EditCODIGO. Drop-downs of both
  // kinds share the prefix Combo, so two of them on the same field would get the same name.
  c->setObjectName(QLatin1String(prefijo) + QLatin1String(campo));
  c->setField(ds, QLatin1String(campo));
  return c;
}

}  // namespace

ui::DbEdit* CamposPagina::edit(const char* campo, int chars) {
  auto* e = enlaza(new ui::DbEdit(pagina_), "Edit", campo, ds_);
  ancho(e, chars);
  return e;
}

ui::DbDateEdit* CamposPagina::fecha(const char* campo) {
  auto* e = enlaza(new ui::DbDateEdit(pagina_), "Fecha", campo, ds_);
  ancho(e, 12);
  return e;
}

ui::DbSpinEdit* CamposPagina::spin(const char* campo, int desde, int hasta) {
  auto* e = enlaza(new ui::DbSpinEdit(pagina_), "Spin", campo, ds_);
  e->setRange(desde, hasta);
  ancho(e, 6);
  return e;
}

ui::DbCheckBox* CamposPagina::check(const char* campo, const char* texto) {
  return enlaza(new ui::DbCheckBox(u(texto), pagina_), "Check", campo, ds_);
}

ui::DbComboBox* CamposPagina::combo(const char* campo, const ui::ChoiceList& items, int chars) {
  auto* c = enlaza(new ui::DbComboBox(pagina_), "Combo", campo, ds_);
  c->setItems(items);
  c->setAllowClear(true);
  ancho(c, chars);
  return c;
}

ui::DbLookupCombo* CamposPagina::lookup(const char* campo, data::TableDataset* origen,
                                        const char* clave, const char* muestra, int chars) {
  auto* c = enlaza(new ui::DbLookupCombo(pagina_), "Combo", campo, ds_);
  c->setLookup(origen, QLatin1String(clave), QLatin1String(muestra));
  c->setAllowClear(true);
  ancho(c, chars);
  return c;
}

ui::DbRadioGroup* CamposPagina::radio(const char* campo, const char* titulo,
                                      const ui::ChoiceList& items) {
  auto* r = enlaza(new ui::DbRadioGroup(u(titulo), pagina_), "Radio", campo, ds_);
  r->setItems(items);
  return r;
}

QLabel* CamposPagina::etiqueta(const char* texto) { return new QLabel(u(texto), pagina_); }

QHBoxLayout* CamposPagina::linea(std::initializer_list<std::pair<const char*, QWidget*>> partes) {
  auto* l = new QHBoxLayout;
  for (const auto& [texto, w] : partes) {
    // The pointer is tested before the character, so a null caption counts as an empty one.
    if (texto && *texto) l->addWidget(etiqueta(texto));
    l->addWidget(w);
  }
  // The stretch takes the spare width, which keeps the controls packed to the left.
  l->addStretch();
  return l;
}

void CamposPagina::ancho(QWidget* w, int chars) {
  // Zero leaves the width free; otherwise only the maximum is set, so a layout can still make the
  // control narrower.
  if (chars > 0) w->setMaximumWidth(ui::widthForChars(w, chars, 28));
}

}  // namespace tav::common
