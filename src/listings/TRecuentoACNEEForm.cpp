/*
 * Builds the definition of the ACNEE count from the shared by-kind one, keys and describes its
 * rows from DISCAPACID, and hands it to Recuento as the dialog is built.
 */
#include "TRecuentoACNEEForm.h"

#include <QComboBox>

#include "ListadosCondicion.h"
#include "common/Clipper.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

DefinicionRecuentoFormulario TRecuentoACNEEForm::Definicion() {
  DefinicionRecuentoFormulario d;
  d.caption = QStringLiteral("Alumnos con necesidades educativas especiales (ACNEE)");
  d.recuento = PorTipo(QStringLiteral("TempAcne"), 50, QStringLiteral("ACNEE"));
  d.recuento.clave = [](const data::TableDataset& a) {
    // toInt gives 0 for an empty or non-numeric code; such pupils get key 9, the same as code "9".
    const int n = data::text(a, QStringLiteral("DISCAPACID")).toInt();
    return n == 0 ? 9 : n;
  };
  d.recuento.nuevaFila = [](const data::TableDataset& a, dbf::Record& fila) {
    // The text is looked up with the number as read, so an empty code asks for "0" and not for its
    // key.
    const int n = data::text(a, QStringLiteral("DISCAPACID")).toInt();
    fila.setValue(QStringLiteral("DESCRIP"), TextoDiscapacidad(QString::number(n)));
  };
  d.titulo = QStringLiteral("TempAcn0");
  d.plantilla = QStringLiteral("ContAcne.TSM");
  return d;
}

TRecuentoACNEEForm::TRecuentoACNEEForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Recuento(this, principal, Definicion()) {}

}  // namespace tav::listings
