/*
 * Defines two listings with a column that turns codes into text, and the form that shows either. A
 * definition names a code table and holds a function that makes the listing once the table has
 * been read. The form's constructor reads the table into Codigos, calls that function with it and
 * gives the result to Listado, which does the listing. Libro builds what both have in common; each
 * definition then adds the function that picks a pupil and writes the row.
 */
#include "TListadoConCodigosForm.h"

#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::listings {

using dbf::FieldDef;

namespace {

// The books' shape shared by both: the pupil's class, repeat and exhausted sittings, then the
// column read from the code table.
DefinicionSencilla Libro(const QString& caption, const QString& tabla, const QString& titulo,
                         const QString& plantilla, const FieldDef& columna,
                         const QString& tituloColumna) {
  DefinicionSencilla d;
  d.caption = caption;
  d.libro = true;
  // Both listings need the pupils who have left: one is made of them alone, the other includes
  // them.
  d.listado.incluirBajas = true;
  d.listado.tagAlumnos = QStringLiteral("EXPED");
  d.listado.ordenGrid = QStringLiteral("NOMBRE");
  // The column goes in by its definition, so the field and the grid column share one name, and
  // escribir must write to that same name: MOTIVO in one listing, TIPO_BECA in the other. OPCION
  // is in the table but not in the grid.
  d.listado.tabla = {tabla,
                     CamposAlumno() << columna << FieldDef::C("REPITE", 2)
                                    << FieldDef::C("AGOTACONV", 2) << FieldDef::C("OPCION", 1),
                     TagsDe({QStringLiteral("NOMBRE")})};
  d.listado.columnas = {{.field = "NOMBRE", .title = "Nombre", .width = 35},
                        {.field = "TURNO", .title = "T.", .width = 1},
                        {.field = "NIVEL", .title = "Nivel", .width = 5},
                        {.field = "CURSO", .title = "Cur.", .width = 3},
                        {.field = "GRUPO", .title = "Gr.", .width = 2},
                        {.field = "REPITE", .title = "Rep.", .width = 2},
                        {.field = "AGOTACONV", .title = "Agota~Conv.", .width = 2},
                        {.field = columna.name, .title = tituloColumna, .width = 30}};
  d.titulo = {
      titulo, {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5)}, {}};
  d.plantilla = plantilla;
  return d;
}

}  // namespace

DefinicionConCodigos DefinicionBajas() {
  return {QStringLiteral("BAJAS"), [](const TablaCodigos& bajas) {
            DefinicionSencilla d =
                Libro(QStringLiteral("Alumnos que han causado baja"), QStringLiteral("TemIBaja"),
                      QStringLiteral("TemIBaj0"), QStringLiteral("Inf_Baja.TLA"),
                      FieldDef::C("MOTIVO", 30), QStringLiteral("Motivo"));
            // Captures the code table itself, not a copy, so the TablaCodigos handed in must live
            // as long as the listing. False leaves the pupil out, and is returned before anything
            // is written to the row.
            d.escribir = [&bajas](const data::TableDataset& a, dbf::Record& fila) {
              if (!EsBaja(a)) return false;
              EscribirFichaLibro(a, fila);
              fila.setValue(QStringLiteral("MOTIVO"),
                            bajas.Descripcion(data::text(a, QStringLiteral("BAJA"))));
              return true;
            };
            return d;
          }};
}

DefinicionConCodigos DefinicionSolicitudesBecas() {
  return {QStringLiteral("BECAS"), [](const TablaCodigos& becas) {
            DefinicionSencilla d =
                Libro(QStringLiteral("Solicitantes de Becas y/o Ayudas al Estudio"),
                      QStringLiteral("TemIBeca"), QStringLiteral("TemIBec0"),
                      QStringLiteral("Inf_Beca.TLA"), FieldDef::C("TIPO_BECA", 30),
                      QStringLiteral("Tipo de Ayuda o Beca"));
            d.escribir = [&becas](const data::TableDataset& a, dbf::Record& fila) {
              if (!a.field(QStringLiteral("BECA"))->asBoolean()) return false;
              EscribirFichaLibro(a, fila);
              fila.setValue(QStringLiteral("TIPO_BECA"), TextoBecas(a, becas));
              return true;
            };
            return d;
          }};
}

// Codigos has to be built before Listado, whose rows refer to it, and destroyed after it. The
// order of the two members in the class sees to both, so they must not be swapped there.
TListadoConCodigosForm::TListadoConCodigosForm(common::ContextoPrincipal& principal,
                                               const DefinicionConCodigos& def, QWidget* parent)
    : QDialog(parent),
      Codigos(principal, def.tablaCodigos),
      Listado(this, principal, def.listado(Codigos)) {
  ui::connectGuarded(Listado.Panel.BotonImprimir, &QToolButton::clicked, this,
                     &TListadoConCodigosForm::BotonImprimirClick);
}

TListadoConCodigosForm::~TListadoConCodigosForm() = default;

void TListadoConCodigosForm::BotonImprimirClick() { Listado.BotonImprimirClick(); }

}  // namespace tav::listings
