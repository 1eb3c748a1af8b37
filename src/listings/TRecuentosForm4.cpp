/*
 * Counts the pupils of one level by course and group, with boys, girls and repeaters apart, and
 * prints the result. The count button runs Contar inside the panel's waiting wrapper; Contar
 * describes the scratch table, the grid, the row key and the row label, and ContarPorNivel does
 * the work from that description. Its result decides whether the heading above the figures
 * appears.
 */
#include "TRecuentosForm4.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "RecuentosNivel.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::listings {

using common::Clipper::PadR;
using dbf::FieldDef;

TRecuentosForm4::TRecuentosForm4(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Panel(this, {.curso = false, .grupo = false}), Principal(principal) {
  setWindowTitle(QStringLiteral("Recuentos por Niveles/Cursos/Grupos"));
  LabelTitulo = new QLabel(QStringLiteral("Datos globales"), this);
  LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
  Panel.AnadirFila(LabelTitulo);
  // The heading stays hidden until a count has succeeded; Contar shows it.
  ui::showControls({LabelTitulo}, false);
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, this,
                     &TRecuentosForm4::BotonContarClick);
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TRecuentosForm4::BotonImprimirClick);
  FormCreate();
}

TRecuentosForm4::~TRecuentosForm4() = default;

void TRecuentosForm4::FormCreate() {
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(Principal.Bases));
}

void TRecuentosForm4::BotonContarClick() {
  Panel.EjecutarEnEspera(Principal, [this] { Contar(); });
}

void TRecuentosForm4::Contar() {
  DefinicionRecuentoNivel def;
  // Both widths follow from what is written below: the key takes 5 + 3 + 2 = 10 characters, and
  // the label up to 5 + 1 + 3 + 1 + 2 = 12 when the level text has at most five. Widening a part
  // means widening its field too.
  def.tabla = {QStringLiteral("TempEGru"),
               QVector<FieldDef>{FieldDef::C("CODIGO", 10), FieldDef::C("CURSO", 12)} +
                   CamposContadores(),
               TagsDe({QStringLiteral("CODIGO")})};
  def.columnas = {{.field = "CURSO", .title = "Curso", .width = 10},
                  {.field = "TOTALES", .title = "Total Alumnos/as", .width = 6},
                  {.field = "REPITEN", .title = "Total Repiten", .width = 1},
                  {.field = "H_TOTALES", .title = "Total Chicos", .width = 5},
                  {.field = "H_REPITEN", .title = "Chicos Repiten", .width = 5},
                  {.field = "M_TOTALES", .title = "Total Chicas", .width = 5},
                  {.field = "M_REPITEN", .title = "Chicas Repiten", .width = 5}};
  const QString nivel = Panel.NivelBoxEdit->currentText();
  // One row per level, course and group. The fixed widths keep the parts apart: course 1 with
  // group A gives "1  A ", which no other pair of course and group can produce, and they let the
  // CODIGO tag sort by level, then course, then group.
  def.clave = [](const data::TableDataset& a) {
    return PadR(data::text(a, QStringLiteral("NIVEL")), 5) +
           PadR(data::text(a, QStringLiteral("CURSO")), 3) +
           PadR(data::text(a, QStringLiteral("GRUPO")), 2);
  };
  // Runs for the pupil who opens a row, so the label comes from that pupil's course and group, as
  // in "ESO-1-A". The others with the same key would give the same text.
  def.nuevaFila = [nivel](const data::TableDataset& a, dbf::Record& fila) {
    fila.setValue(QStringLiteral("CURSO"), nivel + u'-' + data::text(a, QStringLiteral("CURSO")) +
                                               u'-' + data::text(a, QStringLiteral("GRUPO")));
  };
  // Only a count that returns true shows the heading; after one that returns false it stays as it
  // was.
  if (ContarPorNivel(Principal, Panel, def)) ui::showControls({LabelTitulo}, true);
}

void TRecuentosForm4::BotonImprimirClick() {
  Imprimir(Principal, TablaTituloRecuentos(),
           {{QStringLiteral("TURNO"), Panel.Turno()},
            {QStringLiteral("NIVEL"), Panel.Nivel()},
            {QStringLiteral("TITULO"), QStringLiteral("xxx")}},
           QStringLiteral("ContCGru.TSM"));
}

}  // namespace tav::listings
