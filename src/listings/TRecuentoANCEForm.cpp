/*
 * Splits the pupils of the ANCE count into two kinds by two yes/no fields of the pupil, and passes
 * that definition to Recuento as the dialog is built.
 */
#include "TRecuentoANCEForm.h"

#include <QComboBox>

#include "ListadosCondicion.h"
#include "common/Clipper.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

DefinicionRecuentoFormulario TRecuentoANCEForm::Definicion() {
  DefinicionRecuentoFormulario d;
  d.caption = QStringLiteral("Alumnos con Necesidades de Compensación Educativa (ANCE)");
  d.recuento = PorTipo(QStringLiteral("TempAnce"), 60, QStringLiteral("ANCE"));
  // Either field is enough for kind 1: an immigrant without M_ETNICA gives 1, a pupil with neither
  // gives 2. Key and description both use this test, so a row's text cannot disagree with its key.
  auto tipo = [](const data::TableDataset& a) {
    return a.field(QStringLiteral("M_ETNICA"))->asBoolean() ||
                   a.field(QStringLiteral("INMIGRANTE"))->asBoolean()
               ? 1
               : 2;
  };
  d.recuento.clave = tipo;
  d.recuento.nuevaFila = [tipo](const data::TableDataset& a, dbf::Record& fila) {
    fila.setValue(QStringLiteral("DESCRIP"),
                  tipo(a) == 1 ? QStringLiteral("Alumnado perteneciente a minorías étnicas o culturales")
                               : QStringLiteral("Otro tipo de alumnado"));
  };
  d.titulo = QStringLiteral("TempAnc0");
  d.plantilla = QStringLiteral("ContAnce.TSM");
  return d;
}

TRecuentoANCEForm::TRecuentoANCEForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Recuento(this, principal, Definicion()) {}

}  // namespace tav::listings
