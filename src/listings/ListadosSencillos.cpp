/*
 * Runs a pupil listing described by a definition. The constructor loads the levels and connects
 * the count button, Contar() gives the filter and the definition's row writer to ContarAlumnos,
 * and BotonImprimirClick() prints the result. The print button is not connected here, because
 * printing accepts extra title values from its caller. The free functions and TablaCodigos supply
 * the pieces such row writers need: a class key, the row of a book and the texts of codes.
 */
#include "ListadosSencillos.h"

#include <QComboBox>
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

// Only the surnames are trimmed here. CURSO "2", GRUPO "B", "Ruiz " and " Gil" give "2BRuizGil".
QString ClaveClase(const data::TableDataset& a) {
  return data::text(a, QStringLiteral("CURSO")) + data::text(a, QStringLiteral("GRUPO")) +
         common::Clipper::AllTrim(data::text(a, QStringLiteral("APELLIDO1"))) +
         common::Clipper::AllTrim(data::text(a, QStringLiteral("APELLIDO2")));
}

// REPITE and AGOTACONV are written as the text SiNo returns, so the table that receives the row
// needs character fields for them, besides those of CamposAlumno.
void EscribirFichaLibro(const data::TableDataset& a, dbf::Record& fila) {
  EscribirAlumno(a, fila);
  fila.setValue(QStringLiteral("REPITE"), SiNo(a, QStringLiteral("REPITE")));
  fila.setValue(QStringLiteral("AGOTACONV"), SiNo(a, QStringLiteral("AGOTACONV")));
  fila.setValue(QStringLiteral("OPCION"), data::text(a, QStringLiteral("OPCION")));
}

// Both lists grow in the same pass, so a position found in codigos_ is valid in descripciones_.
// The table is not read again: later changes to it are seen only by a new object.
TablaCodigos::TablaCodigos(const common::ContextoPrincipal& principal, const QString& tabla) {
  auto ds = data::openTable(principal.Bases, data::kTavDatos, tabla, QString());
  for (bool hay = ds->first(); hay; hay = ds->next()) {
    codigos_ << data::text(*ds, QStringLiteral("TIPO"));
    descripciones_ << data::text(*ds, QStringLiteral("DESCRIPCIO"));
  }
}

QString TablaCodigos::Descripcion(const QString& codigo) const {
  const int i = Posicion(codigos_, codigo);
  return i >= 0 ? descripciones_[i] : QStringLiteral("???");
}

QString TextoBecas(const data::TableDataset& a, const TablaCodigos& becas) {
  QString texto;
  const QString tipo = data::text(a, QStringLiteral("TIPO_BECA"));
  if (becas.Contiene(tipo)) texto = becas.Descripcion(tipo);
  for (int n = 1; n <= 5; ++n) {
    const QString codigo = data::text(a, QStringLiteral("BECA%1").arg(n));
    if (becas.Contiene(codigo)) texto += becas.Descripcion(codigo) + QStringLiteral("//");
  }
  // With "Comedor" for TIPO_BECA, "Libros" for BECA1 and no other known code the result is
  // "ComedorLibros//". Trimming serves only the test for a blank text; the text itself is returned
  // untrimmed.
  return common::Clipper::AllTrim(texto).isEmpty() ? QStringLiteral("???") : texto;
}

// Members are initialised in the order the class declares them, so Panel reads def.curso before
// def is moved into Definicion.
ListadoSencillo::ListadoSencillo(QDialog* form, common::ContextoPrincipal& principal,
                                 DefinicionSencilla def)
    : Panel(form, {.curso = def.curso, .grupo = false}),
      Definicion(std::move(def)),
      form_(form),
      principal_(principal) {
  form->setWindowTitle(Definicion.caption);
  Panel.PermitirEdicion();
  auto niveles = data::openTable(principal_.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  for (bool hay = niveles->first(); hay; hay = niveles->next()) {
    Niveles << data::text(*niveles, QStringLiteral("NIVELES"));
    Descripciones << data::text(*niveles, QStringLiteral("DESCRIPCIO"));
  }
  // A book may be made of the whole school: its level list starts empty.
  PonerLista(Panel.NivelBoxEdit, Definicion.libro ? QStringList{QString()} + Niveles : Niveles);
  if (Definicion.libro) {
    Panel.BotonContar->setText(QStringLiteral("&Elaborar"));
    Panel.BotonImprimir->setText(QStringLiteral("&Imprimir"));
    Panel.ColumnasFijas = 1;
  }
  // Connected after the level list has been filled, so that filling it does not run the handler;
  // from then on a change of level reloads the courses.
  if (Definicion.curso)
    ui::connectGuarded(Panel.NivelBoxEdit, &QComboBox::currentIndexChanged, form,
                       [this] { NivelBoxEditChange(); });
  ui::connectGuarded(Panel.BotonContar, &QToolButton::clicked, form, [this] {
    Panel.EjecutarEnEspera(principal_, [this] { Contar(); });
  });
}

void ListadoSencillo::NivelBoxEditChange() {
  PonerLista(Panel.CursoBoxEdit, ListaCursos(principal_.Bases, Panel.Nivel()));
}

FiltroAlumnos ListadoSencillo::Filtro() const {
  FiltroAlumnos f;
  f.igual(QStringLiteral("TURNO"), Panel.Turno())
      .igual(QStringLiteral("NIVEL"), Panel.Nivel())
      .igual(QStringLiteral("CURSO"), Panel.Curso());
  return f;
}

void ListadoSencillo::Contar() {
  Panel.Label2->setVisible(false);
  // Only a book may run with a blank level, which stands for the whole school.
  if (!Definicion.libro && Panel.Nivel().isEmpty()) {
    ui::showMessage(form_, kDatosIncompletos + QStringLiteral("Al menos debe indicar el NIVEL."));
    return;
  }
  ContarAlumnos(principal_, Panel, Definicion.listado, Filtro(), Definicion.escribir);
}

void ListadoSencillo::BotonImprimirClick(const QVariantMap& mas) {
  if (Panel.TablaRecuentos->isEditing()) Panel.TablaRecuentos->post();
  // The caller's values go in first, so the ones set below win over equal keys. A TITULO in `mas`
  // therefore survives in a plain listing but is replaced in a book.
  QVariantMap valores = mas;
  valores[QStringLiteral("TURNO")] = Panel.Turno();
  valores[QStringLiteral("NIVEL")] = Panel.Nivel();
  if (Definicion.curso) valores[QStringLiteral("CURSO")] = Panel.Curso();
  if (Definicion.libro) {
    // A blank level is not looked up and leaves the title empty. Otherwise the position in Niveles
    // picks the title: a level found at 2 prints Descripciones[2].
    const int i = Panel.Nivel().isEmpty() ? -1 : Posicion(Niveles, Panel.Nivel());
    valores[QStringLiteral("TITULO")] = i >= 0 ? Descripciones[i] : QString();
  }
  Imprimir(principal_, Definicion.titulo, valores, Definicion.plantilla);
}

}  // namespace tav::listings
