/*
 * Lists the pupils of one level whose ALUMNOS record has a given logical field set. The definition
 * passed to the constructor names that field, the wording of DESCRIP and the grid. Listado() and
 * TablaTitulo() turn it into table layouts, Contar() fills the result table through ContarAlumnos,
 * and BotonImprimirClick() prints that table with a title row. The grid can be edited between
 * counting and printing, so the printout shows the corrected rows and not a new reading of
 * ALUMNOS.
 */
#include "ListadosCondicion.h"

#include "ListadosSencillos.h"

#include <QLabel>
#include <QToolButton>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

QString TextoDiscapacidad(const QString& codigo) {
  static const char* const kTextos[] = {"Discapacidad Auditiva",
                                        "Discapacidad Motora",
                                        "Discapacidad Visual",
                                        "Discapacidad Psíquica",
                                        "Trastornos graves de la personalidad / Autismo",
                                        "Plurideficiencia",
                                        "Sobredotación intelectual"};
  // A code that is no number is unknown like any other: the listing goes on, as the count does.
  const int n = common::Clipper::AllTrim(codigo).toInt();
  // toInt() gives 0 for empty or non-numeric text, so such codes fail the range test just as "0"
  // and "8" do. " 3 " is trimmed to 3 and takes kTextos[2], "Discapacidad Visual".
  return n >= 1 && n <= 7 ? QString::fromUtf8(kTextos[n - 1]) : QStringLiteral("???");
}

QList<ui::GridColumn> ColumnasCausa() {
  return {{.field = "NOMBRE", .title = "Nombre", .width = 35},
          {.field = "TURNO", .title = "T.", .width = 1},
          {.field = "CURSO", .title = "Cu.", .width = 2},
          {.field = "GRUPO", .title = "Gr.", .width = 2},
          {.field = "DESCRIP", .title = "Causa Estimada", .width = 70}};
}

ListadoCondicion::ListadoCondicion(QDialog* form, common::ContextoPrincipal& principal,
                                   DefinicionCondicion def)
    : Panel(form, {.curso = false, .grupo = false}),
      Definicion(std::move(def)),
      form_(form),
      principal_(principal) {
  // def has been moved into Definicion by now, so the rest of the constructor reads the member.
  form->setWindowTitle(Definicion.caption);
  // The rows may be corrected or removed in the grid before printing.
  Panel.PermitirEdicion();
  Panel.ColumnasFijas = Definicion.columnasFijas;
  PonerLista(Panel.NivelBoxEdit, ListaNiveles(principal_.Bases));
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, form, [this] {
    Panel.EjecutarEnEspera(principal_, [this] { Contar(); });
  });
  ui::connectGuarded(Panel.BotonImprimir, &QToolButton::clicked, form,
                     [this] { BotonImprimirClick(); });
}

DefinicionListado ListadoCondicion::Listado() const {
  DefinicionListado d;
  d.tabla = {Definicion.tabla,
             CamposAlumno() << FieldDef::C("DESCRIP", Definicion.anchoDescripcion)
                            << FieldDef::C("TCGNOM", 35),
             TagsDe({QStringLiteral("TCGNOM"), QStringLiteral("NOMBRE")})};
  // Contar() writes these two fields under the same flag; the two tests must change together, or
  // it would write to fields the table lacks.
  if (Definicion.minorias) d.tabla.campos << FieldDef::L("M_ETNICA") << FieldDef::L("INMIGRANTE");
  // The order named here has to be one of the tags created with the table above.
  d.ordenGrid = QStringLiteral("TCGNOM");
  d.columnas = Definicion.columnas;
  d.incluirBajas = Definicion.incluirBajas;
  return d;
}

// The title table has four fields, but BotonImprimirClick() hands over values for TURNO and NIVEL
// only.
DefinicionTabla ListadoCondicion::TablaTitulo() const {
  return {Definicion.titulo,
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3)},
          {}};
}

void ListadoCondicion::Contar() {
  Panel.Label2->setVisible(false);
  if (Panel.Nivel().isEmpty()) {
    ui::showMessage(form_, kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL."));
    return;
  }
  FiltroAlumnos filtro;
  filtro.igual(QStringLiteral("TURNO"), Panel.Turno()).igual(QStringLiteral("NIVEL"), Panel.Nivel());
  ContarAlumnos(principal_, Panel, Listado(), filtro,
                [this](const data::TableDataset& a, dbf::Record& fila) {
                  // The mark is tested before anything is written; returning false leaves the
                  // pupil out of the table.
                  if (!a.field(Definicion.marca)->asBoolean()) return false;
                  EscribirAlumno(a, fila);
                  fila.setValue(QStringLiteral("DESCRIP"), Definicion.descripcion(a));
                  fila.setValue(QStringLiteral("TCGNOM"), ClaveClase(a));
                  if (Definicion.minorias)
                    for (const char* c : {"M_ETNICA", "INMIGRANTE"})
                      fila.setValue(QLatin1String(c), a.field(QLatin1String(c))->asBoolean());
                  return true;
                });
}

void ListadoCondicion::BotonImprimirClick() {
  // A row being corrected in the grid is saved first: the printout reads the table.
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  Imprimir(principal_, TablaTitulo(),
           {{QStringLiteral("TURNO"), Panel.Turno()}, {QStringLiteral("NIVEL"), Panel.Nivel()}},
           Definicion.plantilla);
}

}  // namespace tav::listings
