/*
 * Describes the observations list for the shared numbered-text form. definicion() fills one
 * description with the table, columns, messages and print templates, and the constructor hands it
 * to TTextosNumeradosForm. No behaviour is added here, so a change of wording, column or template
 * is a change to that description.
 */
#include "setup/TObservacionesForm.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::DefinicionTextos;
using common::TTextosNumeradosForm;

namespace {

DefinicionTextos definicion() {
  DefinicionTextos t;
  // A reference, not a copy: what is set through d lands in t.familia and is returned with t.
  DefinicionFamilia& d = t.familia;
  d.objeto = QStringLiteral("ObservacionesForm");
  d.titulo = QStringLiteral("Definición de Observaciones");
  d.tabla = QStringLiteral("OBSERVAC");
  d.orden = QStringLiteral("ABREVOBS");
  d.columnas = {
      {.field = QStringLiteral("ABREVOBS"), .title = QStringLiteral("Abrev."), .width = 6},
      {.field = QStringLiteral("OBSERVAC"),
       .title = QStringLiteral("Contenido de la Observación"),
       .width = 50}};
  d.botones |= tav::ui::NavButton::BackPage;
  d.botones |= tav::ui::NavButton::ForwardPage;
  d.pagina = 13;
  d.clave = {.campo = QStringLiteral("ABREVOBS"),
             .mensaje = QStringLiteral("YA EXISTE OTRA OBSERVACIÓN CON IGUAL ABREVIATURA")};
  d.textoCancelar = QStringLiteral("Cancelar");
  d.alto = 460;
  t.campoTexto = QStringLiteral("OBSERVAC");
  t.tituloTexto = QStringLiteral("Contenido de la Observación");
  t.tablaNumeros = QStringLiteral("TempObsN");
  t.campoNumeros = QStringLiteral("ABREVOBS2");
  t.tablaSeleccion = QStringLiteral("TempObs0");
  t.limite = QStringLiteral("No puede haber más de 999 Observaciones");
  t.ningunoMarcado = QStringLiteral("No ha seleccionado ninguna Observación a imprimir");
  // Two templates: this one prints all the observations, the next one only those marked with a
  // double click.
  t.plantillaTodos = QStringLiteral("OBSERVAC.TLD");
  t.plantillaSeleccion = QStringLiteral("OBSERV_0.TLD");
  t.instrucciones = {
      QStringLiteral("Marque las Observaciones que desee imprimir por medio de un doble clic")};
  return t;
}

}  // namespace

// definicion() is a free function because its result is needed before the base part of the object
// exists.
TObservacionesForm::TObservacionesForm(ContextoPrincipal& principal, QWidget* parent)
    : TTextosNumeradosForm(principal, definicion(), parent) {}

}  // namespace tav::setup
