/*
 * Describes textbooks to the general stock form, which does the work from that description. Libros
 * gathers the store, the texts, the grid columns, the report's table names and template, and a
 * function that fills the report's extra fields from a book. The constructor hands all of this to
 * the base class and adds just the object name.
 */
#include "services/TLibrosExistenciasForm.h"

#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::services {

namespace {

FamiliaExistencias Libros() {
  // Writes the four fields declared in camposFila below. The two lists must agree by name: a field
  // added to one needs its partner in the other. TITULO and AUTOR come from differently named
  // columns, TITULONUE and AUTORNUE, while NIVEL and CURSO keep theirs.
  auto copia = [](const data::TableDataset& libro, data::TableDataset& fila) {
    fila.field(QStringLiteral("TITULO"))->setValue(libro.field(QStringLiteral("TITULONUE"))->value());
    fila.field(QStringLiteral("AUTOR"))->setValue(libro.field(QStringLiteral("AUTORNUE"))->value());
    fila.field(QStringLiteral("NIVEL"))->setValue(libro.field(QStringLiteral("NIVEL"))->value());
    fila.field(QStringLiteral("CURSO"))->setValue(libro.field(QStringLiteral("CURSO"))->value());
  };
  // Designated initializers must follow the order in which FamiliaExistencias declares its
  // members, so a new entry cannot go just anywhere.
  return {.almacen = AlmacenLibros(),
          .caption = QStringLiteral("Libros: Altas y bajas"),
          .etiqueta = QStringLiteral("Editorial"),
          .aviso = QStringLiteral("Seleccione una Editorial"),
          .tablaNombres = QStringLiteral("EDITORIA"),
          .columnasArticulo = {{.field = QStringLiteral("CODASIG"), .title = QStringLiteral("Asig.")},
                               {.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel")},
                               {.field = QStringLiteral("CURSO"), .title = QStringLiteral("Curso")},
                               {.field = QStringLiteral("TITULONUE"), .title = QString::fromUtf8("Título")},
                               {.field = QStringLiteral("AUTORNUE"), .title = QStringLiteral("Autor/es")}},
          .botonActual = QStringLiteral("Ed. actual"),
          .ayudaActual = QStringLiteral("Imprime las existencias de los Libros de la Editorial seleccionada"),
          .botonTodos = QStringLiteral("Todas"),
          .ayudaTodos = QStringLiteral("Imprime las existencias de todos los Libros de todas las Editoriales"),
          .tablaNombresListado = QStringLiteral("TempLEx0"),
          .tablaFilasListado = QStringLiteral("TempLExi"),
          .plantilla = QStringLiteral("ExistEd.TLD"),
          .camposFila = {dbf::FieldDef::C(QStringLiteral("TITULO"), 30),
                         dbf::FieldDef::C(QStringLiteral("AUTOR"), 50),
                         dbf::FieldDef::C(QStringLiteral("NIVEL"), 5),
                         dbf::FieldDef::C(QStringLiteral("CURSO"), 3)},
          .copiaFila = copia};
}

}  // namespace

// Libros is a free function because it runs before the base class is built, when no member may be
// used yet. A numero of 0 and an empty editorial pass through unchanged.
TLibrosExistenciasForm::TLibrosExistenciasForm(common::ContextoPrincipal& principal,
                                               QWidget* parent, qint64 numero,
                                               const QString& editorial)
    : ExistenciasForm(principal, parent, Libros(), numero, editorial) {
  setObjectName(QStringLiteral("LibrosExistenciasForm"));
}

}  // namespace tav::services
