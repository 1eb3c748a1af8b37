/*
 * Counts the pupils of one level by shift, course and option, and prints the result. Choosing a
 * level refills the option list; the count button runs Contar inside the panel's waiting wrapper.
 * Contar does no counting itself: it fills a definition with the scratch table, the grid columns
 * and three functions (row key, labels of a new row, filter) and hands it to ContarPorNivel. Those
 * functions hold copies of the level text and the option, so each box is read once per count and
 * not once per pupil.
 */
#include "TRecuentosForm3.h"

#include <QComboBox>
#include <QToolButton>

#include "RecuentosNivel.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

TRecuentosForm3::TRecuentosForm3(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.curso = false, .grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Alumnos por Niveles"));
  OpcionBoxEdit = new QComboBox(this);
  OpcionBoxEdit->setObjectName(QStringLiteral("OpcionBoxEdit"));
  Panel.AnadirEleccion(QStringLiteral("Opción"), OpcionBoxEdit);
  ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, this,
                     &TRecuentosForm3::NivelBoxEditChange);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TRecuentosForm3::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TRecuentosForm3::BotonImprimirClick);
  // Runs last because filling the level box can lead to NivelBoxEditChange, which writes into
  // OpcionBoxEdit: that box has to exist by then.
  FormCreate();
}

TRecuentosForm3::~TRecuentosForm3() = default;

void TRecuentosForm3::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

// Offers the options that MODAL holds for the chosen level. With no level chosen the list is
// emptied and MODAL is not searched for a blank level.
void TRecuentosForm3::NivelBoxEditChange() {
  PonerLista(OpcionBoxEdit,
             Panel.Nivel().isEmpty()
                 ? QStringList()
                 : ListaDistintos(Principal.Bases, QStringLiteral("MODAL"), QStringLiteral("NIVEL"),
                                  QStringLiteral("NIVEL"), Panel.Nivel(), QStringLiteral("OPCION")));
}

void TRecuentosForm3::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TRecuentosForm3::Contar() {
  DefinicionRecuentoNivel def;
  // CODIGO holds the row key built below: 1 + 5 + 3 + 1 = 10 characters with a one-letter shift
  // and option, so it fits in 11. A longer key needs a wider field here.
  def.tabla = {QStringLiteral("TempENiv"),
               QVector<FieldDef>{FieldDef::C("CODIGO", 11), FieldDef::C("TURNO", 1),
                                 FieldDef::C("CURSO", 10), FieldDef::C("OPCION", 1)} +
                   CamposContadores(),
               TagsDe({QStringLiteral("CODIGO")})};
  def.columnas = {{.field = "TURNO", .title = "Turno", .width = 1},
                  {.field = "CURSO", .title = "Curso", .width = 10},
                  {.field = "OPCION", .title = "Opción", .width = 1},
                  {.field = "TOTALES", .title = "Total~matriculados", .width = 10},
                  {.field = "H_TOTALES", .title = "Total~Hombres", .width = 10},
                  {.field = "M_TOTALES", .title = "Total~Mujeres", .width = 10},
                  {.field = "REPITEN", .title = "Total~Repiten", .width = 10},
                  {.field = "H_REPITEN", .title = "Hombres~repiten", .width = 10},
                  {.field = "M_REPITEN", .title = "Mujeres~repiten", .width = 10}};
  // The rows are labelled with the level as the box shows it, whereas the key uses the pupil's own
  // NIVEL. CURSO is 10 wide, so a three-character course leaves 6 for the level text once the dash
  // is in.
  const QString nivel = Panel.NivelBoxEdit->currentText();
  // Pupils with the same key share a row. Padding keeps each part in its own position, so
  // different combinations cannot run together: shift D, level ESO, course 1, option A give "DESO
  // 1  A".
  def.clave = [](const data::TableDataset& a) {
    return data::text(a, QStringLiteral("TURNO")) +
           PadR(data::text(a, QStringLiteral("NIVEL")), 5) +
           PadR(data::text(a, QStringLiteral("CURSO")), 3) +
           data::text(a, QStringLiteral("OPCION"));
  };
  def.nuevaFila = [nivel](const data::TableDataset& a, dbf::Record& fila) {
    fila.setValue(QStringLiteral("CURSO"), nivel + u'-' + data::text(a, QStringLiteral("CURSO")));
    fila.setValue(QStringLiteral("TURNO"), data::text(a, QStringLiteral("TURNO")));
    fila.setValue(QStringLiteral("OPCION"), data::text(a, QStringLiteral("OPCION")));
  };
  // Trimmed so that a blank choice counts as empty, and an empty option lets every pupil of the
  // count through. Otherwise the pupil's OPCION must match it exactly.
  const QString opcion = common::Clipper::AllTrim(Eleccion(OpcionBoxEdit));
  def.pasa = [opcion](const data::TableDataset& a) {
    return opcion.isEmpty() || data::text(a, QStringLiteral("OPCION")) == opcion;
  };
  ContarPorNivel(Principal, Panel, def);
}

void TRecuentosForm3::BotonImprimirClick() {
  Imprimir(Principal, TablaTituloRecuentos(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("TITULO"), QStringLiteral("xxx")},
            {QStringLiteral("OPCION"), OpcionBoxEdit->currentText()}},
           QStringLiteral("ContNiv.TSM"));
}

}  // namespace tav::listings
