/*
 * Cross-tabulates teachers, with a row per category and a column per department. The constructor
 * collects the distinct codes into two sorted lists, and a department's position in its list is
 * its column number from then on. ContarProfes counts into a map, rewrites TempPro2 and lays out
 * the grid and the key list; the first count starts when the form is shown, later ones when a
 * selector changes. Printing writes the column codes and names to TempPro3 from the same lists, so
 * their order must not change after construction.
 */
#include "staff/TProfesCategorDptosForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/CalculosPersonal.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

}  // namespace

// ---- by category and department ----

TProfesCategorDptosForm::TProfesCategorDptosForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : TEstadisticaProfesores(principal, parent, QStringLiteral("ProfesCategorDptosForm"),
                             u("Profesores por Categorías y Departamentos")) {
  const ListaCodigos categorias = LeeCategorias(Principal.Bases);
  const ListaCodigos departamentos = LeeDepartamentos(Principal.Bases);
  QStringList cats, dptos;
  // Gathers the values in use, not the whole catalogue, so a department without teachers takes up
  // no column. Comparison ignores case and keeps the first spelling met: "Mat" followed by "MAT"
  // leaves just "Mat".
  wwProfesTable->forEachRow([&] {
    for (auto [lista, campo] : {std::pair{&cats, "CATEGORIA"}, std::pair{&dptos, "DEPARTAMEN"}}) {
      const QString v = ValorOXxx(*wwProfesTable, campo);
      if (PosicionSinMayusculas(*lista, v) < 0) *lista << v;
    }
    return true;
  });
  auto ordena = [](QStringList& l) {
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
  };
  // Sorting comes before the codes are copied, as it fixes the column numbers.
  ordena(cats);
  ordena(dptos);
  // codigos and nombres grow together, so one index serves both. A code the catalogue cannot name
  // gets a fixed text in place of an empty name.
  for (const QString& c : cats) {
    const QString n = categorias.nombreDe(c);
    CategoriasProf.codigos << c;
    CategoriasProf.nombres << (n.isEmpty() ? u("Categoría desconocida o ausente") : n);
  }
  for (const QString& d : dptos) {
    const QString n = departamentos.nombreDe(d);
    DepartamentosProf.codigos << d;
    DepartamentosProf.nombres << (n.isEmpty() ? QStringLiteral("Dpto. desconocido o ausente") : n);
  }
  ClavesLabel = new QLabel(QStringLiteral("Claves Departamentos:"), this);
  ClavesLabel->setObjectName(QStringLiteral("ClavesLabel"));
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setFlow(QListView::TopToBottom);
  ListBox1->setWrapping(true);
  ListBox1->setMaximumHeight(110);
  // Relies on the base class having installed a QVBoxLayout; with another kind of layout this cast
  // would be invalid.
  auto* cuerpo = static_cast<QVBoxLayout*>(layout());
  cuerpo->addWidget(ClavesLabel);
  cuerpo->addWidget(ListBox1);
  for (QWidget* w : {static_cast<QWidget*>(ClavesLabel), static_cast<QWidget*>(ListBox1),
                     static_cast<QWidget*>(BotonImprimir)})
    w->hide();
  for (QComboBox* box : {Titulares, Situacion})
    connect(box, &QComboBox::currentTextChanged, this, [this] {
      // Iniciado is set at the end of the constructor, so a selector change before that starts no
      // count on a half-built form.
      if (Iniciado) ui::guarded(this, [this] { ContarProfes(); });
    });
  Iniciado = true;
}

// Counts once, on the first show that the program itself causes. contado_ is set beforehand, so a
// show event arriving during the count does not start another.
void TProfesCategorDptosForm::showEvent(QShowEvent* e) {
  TEstadisticaProfesores::showEvent(e);
  if (contado_ || e->spontaneous()) return;
  contado_ = true;
  ui::guarded(this, [this] { ContarEnEspera(); });
}

// Recounts with the current selectors. The grid and the print button are hidden first and come
// back at the end, so a count that fails midway leaves no old figures on view.
void TProfesCategorDptosForm::ContarProfes() {
  BotonImprimir->hide();
  wwDBGrid1->hide();
  Selecciona({});
  QMap<QString, Cuenta> filas;
  wwProfesTable->forEachRow([&] {
    // The code is replaced by the spelling kept in the list, so that "prof" and "PROF" fall in the
    // same row of the map, whose keys are case-sensitive.
    QString categoria = ValorOXxx(*wwProfesTable, "CATEGORIA");
    const int k = PosicionSinMayusculas(CategoriasProf.codigos, categoria);
    // A category stored after the form opened is counted under its own code, as unknown.
    if (k >= 0) categoria = CategoriasProf.codigos[k];
    Cuenta& c = filas[categoria];
    c.nombre = k >= 0 ? CategoriasProf.nombres[k] : u("Categoría desconocida o ausente");
    ++c.total;
    const int i = PosicionSinMayusculas(DepartamentosProf.codigos,
                                        ValorOXxx(*wwProfesTable, "DEPARTAMEN"));
    // A teacher adds one to the total and one to a single column, so a row's columns add up to its
    // total. Positions beyond the table, and departments stored after the form opened, go to the
    // last column: with 40 columns, position 41 would be counted in column 39.
    ++c.columnas[i < 0 || i >= kColumnas ? kColumnas - 1 : i];
    return true;
  });
  QString campos = QStringLiteral("Codigo C6, Categoria C40, Total I");
  // Yields the fields C0, C1 and so on; the grid columns below use the same numbering.
  for (int i = 0; i < kColumnas; ++i) campos += QStringLiteral(", C%1 I").arg(i);
  Reescribe({QStringLiteral("TempPro2"), Campos(campos), {QStringLiteral("Codigo")}},
            [&](dbf::Table& tabla) {
              // QMap iterates in key order, so the rows are written sorted by code. Zero counts
              // are not set, which leaves those fields as blank() made them.
              for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
                dbf::Record r = tabla.blank();
                r.setValue(QStringLiteral("Codigo"), it.key());
                r.setValue(QStringLiteral("Categoria"), it->nombre);
                r.setValue(QStringLiteral("Total"), it->total);
                for (int i = 0; i < kColumnas; ++i)
                  if (it->columnas[i]) r.setValue(QStringLiteral("C%1").arg(i), it->columnas[i]);
                tabla.append(r);
              }
            });
  ListBox1->clear();
  QList<ui::GridColumn> columnas{
      {.field = QStringLiteral("Categoria"), .title = u("Categoría"), .width = 40},
      {.field = QStringLiteral("Total"), .title = QStringLiteral("Total"), .width = 5}};
  // The key list names all the departments, while the grid stops at kColumnas. PadR lines up the
  // short codes: "MAT" is listed as "MAT  : " and its name.
  for (int i = 0; i < DepartamentosProf.codigos.size(); ++i) {
    const QString& codigo = DepartamentosProf.codigos[i];
    ListBox1->addItem(common::Clipper::PadR(codigo, 5) + QStringLiteral(": ") +
                      DepartamentosProf.nombres[i]);
    if (i < kColumnas)
      columnas.append({.field = QStringLiteral("C%1").arg(i), .title = codigo, .width = 3});
  }
  wwDBGrid1->setColumns(columnas);
  wwDBGrid1->setFixedColumns(2);
  for (QWidget* w : {static_cast<QWidget*>(wwDBGrid1), static_cast<QWidget*>(ClavesLabel),
                     static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(BotonImprimir)})
    w->show();
  // The table and its printout have one column per department up to the last: the rest can
  // only be counted together there, which the user must know to read the last column.
  if (DepartamentosProf.codigos.size() > kColumnas)
    ui::information(this, u("Hay %1 departamentos y el cuadro tiene %2 columnas: la última "
                            "columna («%3») cuenta también los departamentos que siguen.")
                              .arg(DepartamentosProf.codigos.size())
                              .arg(kColumnas)
                              .arg(DepartamentosProf.codigos[kColumnas - 1]));
}

// Writes a single record that holds the headings for the printout: a code and name pair per
// column, then the full key as a memo of CRLF-separated lines. The levels form uses the name
// TempPro3 for a table with other fields, so it is recreated at each printing.
void TProfesCategorDptosForm::BotonImprimirClick() {
  QString campos;
  for (int i = 0; i < kColumnas; ++i) campos += QStringLiteral("C%1 C3, D%1 C50, ").arg(i);
  campos += QStringLiteral("Claves M");
  {
    // The inner block closes the table before the report is launched.
    auto cabecera =
        RecreaTabla(Principal.Bases, {QStringLiteral("TempPro3"), Campos(campos), {}});
    dbf::Record r = cabecera->blank();
    // Stops at the shorter of the list and the table; the pairs beyond the last department stay
    // blank. Departments past the last column appear just in Claves.
    for (int i = 0; i < DepartamentosProf.codigos.size() && i < kColumnas; ++i) {
      r.setValue(QStringLiteral("C%1").arg(i), DepartamentosProf.codigos[i]);
      r.setValue(QStringLiteral("D%1").arg(i), DepartamentosProf.nombres[i]);
    }
    r.setValue(QStringLiteral("Claves"),
               LineasClaves(DepartamentosProf.codigos, DepartamentosProf.nombres)
                   .join(QStringLiteral("\r\n")));
    cabecera->append(r);
  }
  Principal.Servicios().LanzarInforme(QStringLiteral("ProfCat.TLP"));
}

}  // namespace tav::staff
