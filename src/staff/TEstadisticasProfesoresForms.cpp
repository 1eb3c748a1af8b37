/*
 * Counts the teachers of PROFESOR in three ways, by category, by category and department and by
 * levels taught, and shows each count in a grid. TEstadisticaProfesores is the frame: it builds
 * the dialog, and its ContarEnEspera runs the ContarProfes of the derived form. Each ContarProfes
 * narrows the table with Selecciona, gathers a map of Cuenta by key, and has Reescribe write the
 * map to a temporary table and put that table in the grid. Lists of codes and names are matched by
 * position, so both halves must keep the same order.
 */
#include "staff/TEstadisticasProfesoresForms.h"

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

QString t(const char* s) { return QString::fromUtf8(s); }

// Code given to the "all" entry at the head of the department and category combos. ContarProfes
// compares the chosen code with it and uses an empty Condition instead of looking for it in the
// table.
const QString kTodos = QStringLiteral("$$$$$$");
const QString kNota = t(
    "La validez de los resultados mostrados cálculos depende de que se hayan introducido "
    "adecuadamente los datos de horario de los Profesores");
// Columns C0 .. C30 of the matrix; a department past them counts in the last.
constexpr int kColumnas = 31;

// The counters of one row of a count.
struct Cuenta {
  QString nombre;
  // Not every form fills every counter: dTotal and dParcial belong to the count by category, and
  // columnas to the one by department, which raises total by itself without suma.
  int total = 0, hombres = 0, mujeres = 0, dTotal = 0, dParcial = 0;
  QVector<int> columnas = QVector<int>(kColumnas, 0);
  void suma(const QString& sexo) {
    // total counts everybody while only "H" and "M" reach the other two: H, M and an empty value
    // give total 3, hombres 1, mujeres 1.
    ++total;
    if (sexo == QLatin1String("H")) ++hombres;
    if (sexo == QLatin1String("M")) ++mujeres;
  }
};

// A list's entry compared without regard to case; -1 when missing.
int PosicionSinMayusculas(const QStringList& lista, const QString& valor) {
  for (int i = 0; i < lista.size(); ++i)
    if (lista[i].compare(valor, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString ValorOXxx(const TableDataset& ds, const char* campo) {
  // Gives rows without a code one of their own, so they gather in a single row or column. The
  // constructor and ContarProfes of the matrix form both read through it; otherwise the empty
  // codes would not be found in the lists.
  const QString v = Texto(ds, QLatin1String(campo));
  return v.isEmpty() ? QStringLiteral("xxx") : v;
}

double PeriodosLectivos(const TableDataset& p) {
  // Adds the eight columns of the row the table stands on; DedicacionCompleta judges full or part
  // time from the sum.
  double suma = 0;
  for (const char* c : {"La", "Lb", "Lc", "Ld", "Le", "Lf", "Lg", "Lh"})
    suma += p.field(QLatin1String(c))->asFloat();
  return suma;
}

QComboBox* ComboLista(QWidget* padre, const char* nombre, const QStringList& items) {
  auto* box = new QComboBox(padre);
  box->setObjectName(QLatin1String(nombre));
  box->addItems(items);
  box->setMinimumWidth(240);
  return box;
}

}  // namespace

// ---- the frame ----

TEstadisticaProfesores::TEstadisticaProfesores(common::ContextoPrincipal& principal,
                                               QWidget* parent, const QString& nombre,
                                               const QString& titulo)
    : QDialog(parent), Principal(principal) {
  // The grid starts hidden and without data; the derived forms show it at the end of a count.
  // Barra is kept so that they can insert a combo of their own before the two made here.
  setObjectName(nombre);
  setWindowTitle(titulo);
  wwProfesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                       QStringLiteral("PROFESOR"), QStringLiteral("CLAVE"),
                                       {.readOnly = true});
  wwProfesTable->setObjectName(QStringLiteral("wwProfesTable"));
  auto* cuerpo = new QVBoxLayout(this);
  Barra = new QHBoxLayout;
  cuerpo->addLayout(Barra);
  const CombosSeleccion combos = CreaCombosSeleccion(this, Barra);
  Titulares = combos.Titulares;
  Situacion = combos.Situacion;
  BotonImprimir = ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                  QString::fromUtf8("imprimir estadísticas"),
                                  QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BotonSalir = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                               QStringLiteral("BotonSalir"));
  Barra->addStretch();
  Barra->addWidget(BotonImprimir);
  Barra->addWidget(BotonSalir);
  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  wwDBGrid1->hide();
  cuerpo->addWidget(wwDBGrid1, 1);
  Nota = new QLabel(this);
  Nota->setObjectName(QStringLiteral("Nota"));
  Nota->setWordWrap(true);
  cuerpo->addWidget(Nota);
  connect(BotonImprimir, &QToolButton::clicked, this,
          [this] { ui::guarded(this, [this] { BotonImprimirClick(); }); });
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::reject);
  resize(820, 520);
}

// The grid is a child widget and outlives the members, TablaBase among them, because QWidget
// deletes its children after the derived parts are gone. Detaching it first keeps it from holding
// a table already freed.
TEstadisticaProfesores::~TEstadisticaProfesores() { wwDBGrid1->setDataset(nullptr); }

// Joins CondicionCursoActual(), the form's own condition and the one made from the two combos. An
// empty propia adds no restriction. The filter stays on wwProfesTable until the next call, and the
// counts walk the rows it lets through.
void TEstadisticaProfesores::Selecciona(const Condition& propia) {
  wwProfesTable->setFilter(
      CondicionCursoActual() && propia &&
      CondicionTitularesSituacion(Titulares->currentText(), Situacion->currentText()));
}

void TEstadisticaProfesores::Reescribe(const TablaTemporal& tabla,
                                       const std::function<void(dbf::Table&)>& rellena) {
  // The order is needed: the grid lets go of the old table and the old table is closed before the
  // same name is created again with new rows.
  wwDBGrid1->setDataset(nullptr);
  TablaBase.reset();
  {
    // The block ends the writer's hold on the table before AbreTemporal opens it.
    auto filas = RecreaTabla(Principal.Bases, tabla);
    rellena(*filas);
  }
  TablaBase = AbreTemporal(Principal.Bases, tabla.nombre, tabla.tags.value(0));
  wwDBGrid1->setDataset(TablaBase.get());
}

// Runs the count under the wait window. ContarProfes is the derived form's, so a call from this
// class's constructor would not reach it.
void TEstadisticaProfesores::ContarEnEspera() {
  common::EjecutarEnEspera(Principal, [this](common::TWaitForm&) {
    ui::HourglassCursor reloj;
    ContarProfes();
  });
  // The count shows and hides the grid and the key list; when it runs as the form is first
  // shown, the layout has already been laid out once and would wait for the next event to
  // place them.
  layout()->activate();
}

// ---- by category ----

TProfesCategoriasForm::TProfesCategoriasForm(common::ContextoPrincipal& principal,
                                             QWidget* parent)
    : TEstadisticaProfesores(principal, parent, QStringLiteral("ProfesCategoriasForm"),
                             t("Profesores por categorías y Departamentos")) {
  Categorias = LeeCategorias(Principal.Bases);
  Departamentos = LeeDepartamentos(Principal.Bases);
  // The name and the code go in together at the head, so the combo's index serves for both lists:
  // 0 is all of them, 1 the first department.
  Departamentos.nombres.prepend(QStringLiteral("TODOS LOS DEPARTAMENTOS"));
  Departamentos.codigos.prepend(kTodos);
  DptosBoxEdit = ComboLista(this, "DptosBoxEdit", Departamentos.nombres);
  // Starts on the first department rather than on all of them. With no departments nothing is
  // chosen, and a count asks for one.
  DptosBoxEdit->setCurrentIndex(Departamentos.nombres.size() > 1 ? 1 : -1);
  auto* caja = new QHBoxLayout;
  AnadeEtiquetado(caja, QStringLiteral("Departamento"), DptosBoxEdit);
  Barra->insertLayout(0, caja);
  Nota->setText(kNota);
  for (QComboBox* box : {DptosBoxEdit, Titulares, Situacion})
    connect(box, &QComboBox::currentTextChanged, this, [this] {
      // Iniciado keeps changes made while the form is being built from starting a count.
      if (Iniciado) ui::guarded(this, [this] { ContarEnEspera(); });
    });
  Iniciado = true;
}

void TProfesCategoriasForm::ContarProfes() {
  // Hidden before the check, so that a count refused for lack of a department does not leave the
  // previous figures in view.
  wwDBGrid1->hide();
  const int elegido = DptosBoxEdit->currentIndex();
  if (elegido < 0) {
    ui::showMessage(this, QStringLiteral("DATOS INCOMPLETOS.\r\nDebe indicar un Departamento."));
    return;
  }
  const QString dpto = Departamentos.codigos.value(elegido);
  Selecciona(dpto == kTodos ? Condition() : Condition::equal(QStringLiteral("DEPARTAMEN"), dpto));
  QMap<QString, Cuenta> filas;
  wwProfesTable->forEachRow([&] {
    const QString codigo = Texto(*wwProfesTable, QStringLiteral("CATEGORIA"));
    // The first teacher of a category creates a zeroed Cuenta; later ones with the same code add
    // to it.
    Cuenta& c = filas[codigo];
    c.nombre = Categorias.contieneCodigo(codigo) && !codigo.isEmpty()
                   ? Categorias.nombreDe(codigo)
                   : QStringLiteral("???");
    c.suma(Texto(*wwProfesTable, QStringLiteral("SEXO")));
    // Each teacher adds to exactly one of the two, so dTotal plus dParcial equals total.
    ++(DedicacionCompleta(PeriodosLectivos(*wwProfesTable)) ? c.dTotal : c.dParcial);
    return true;
  });
  Reescribe({QStringLiteral("TempPro1"),
             Campos(QStringLiteral("CODIGO C6, CATEGORIA C40, HOMBRES I, MUJERES I, TOTAL I, "
                                   "D_TOTAL I, D_PARCIAL I")),
             {QStringLiteral("CODIGO")}},
            [&](dbf::Table& tabla) {
              for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
                dbf::Record r = tabla.blank();
                r.setValue(QStringLiteral("CODIGO"), it.key());
                r.setValue(QStringLiteral("CATEGORIA"), it->nombre);
                r.setValue(QStringLiteral("HOMBRES"), it->hombres);
                r.setValue(QStringLiteral("MUJERES"), it->mujeres);
                r.setValue(QStringLiteral("TOTAL"), it->total);
                r.setValue(QStringLiteral("D_TOTAL"), it->dTotal);
                r.setValue(QStringLiteral("D_PARCIAL"), it->dParcial);
                tabla.append(r);
              }
            });
  const QString dedicacion = t("Dedicación");
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("CATEGORIA"), .title = t("Cuerpo/Categoría"), .width = 40},
       {.field = QStringLiteral("HOMBRES"), .title = QStringLiteral("Hombres"), .width = 9},
       {.field = QStringLiteral("MUJERES"), .title = QStringLiteral("Mujeres"), .width = 9},
       {.field = QStringLiteral("TOTAL"), .title = QStringLiteral("Total"), .width = 9},
       {.field = QStringLiteral("D_TOTAL"), .title = QStringLiteral("Total"), .width = 9,
        .group = dedicacion},
       {.field = QStringLiteral("D_PARCIAL"), .title = QStringLiteral("Parcial"), .width = 9,
        .group = dedicacion}});
  wwDBGrid1->show();
}

void TProfesCategoriasForm::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("ProfCatD.TLP"));
}

// ---- by category and department ----

TProfesCategorDptosForm::TProfesCategorDptosForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : TEstadisticaProfesores(principal, parent, QStringLiteral("ProfesCategorDptosForm"),
                             t("Profesores por Categorías y Departamentos")) {
  const ListaCodigos categorias = LeeCategorias(Principal.Bases);
  const ListaCodigos departamentos = LeeDepartamentos(Principal.Bases);
  QStringList cats, dptos;
  // Gathers the distinct codes in use from PROFESOR before Selecciona sets any filter, so the
  // columns do not change with the combos. Codes that differ only in case count as one, under the
  // first spelling met.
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
  ordena(cats);
  // The position in this order is the department's column: the first is C0, the second C1.
  ordena(dptos);
  for (const QString& c : cats) {
    const QString n = categorias.nombreDe(c);
    CategoriasProf.codigos << c;
    CategoriasProf.nombres << (n.isEmpty() ? t("Categoría desconocida o ausente") : n);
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
  // The cast holds because the base constructor gives the dialog a QVBoxLayout.
  auto* cuerpo = static_cast<QVBoxLayout*>(layout());
  cuerpo->addWidget(ClavesLabel);
  cuerpo->addWidget(ListBox1);
  for (QWidget* w : {static_cast<QWidget*>(ClavesLabel), static_cast<QWidget*>(ListBox1),
                     static_cast<QWidget*>(BotonImprimir)})
    w->hide();
  for (QComboBox* box : {Titulares, Situacion})
    connect(box, &QComboBox::currentTextChanged, this, [this] {
      if (Iniciado) ui::guarded(this, [this] { ContarProfes(); });
    });
  Iniciado = true;
}

void TProfesCategorDptosForm::showEvent(QShowEvent* e) {
  TEstadisticaProfesores::showEvent(e);
  // Counts once, when the program first shows the form. Spontaneous events come from the window
  // system, as on restoring a minimised window. contado_ is set before the count so that another
  // show event during it does not start a second.
  if (contado_ || e->spontaneous()) return;
  contado_ = true;
  ui::guarded(this, [this] { ContarEnEspera(); });
}

void TProfesCategorDptosForm::ContarProfes() {
  BotonImprimir->hide();
  wwDBGrid1->hide();
  Selecciona({});
  QMap<QString, Cuenta> filas;
  wwProfesTable->forEachRow([&] {
    QString categoria = ValorOXxx(*wwProfesTable, "CATEGORIA");
    // The search ignores case like the one that made the lists, and the code is then replaced by
    // the list's spelling; otherwise "a1" and "A1" would become two rows of the map.
    const int k = PosicionSinMayusculas(CategoriasProf.codigos, categoria);
    // A category stored after the form opened is counted under its own code, as unknown.
    if (k >= 0) categoria = CategoriasProf.codigos[k];
    Cuenta& c = filas[categoria];
    c.nombre = k >= 0 ? CategoriasProf.nombres[k] : t("Categoría desconocida o ausente");
    ++c.total;
    const int i = PosicionSinMayusculas(DepartamentosProf.codigos,
                                        ValorOXxx(*wwProfesTable, "DEPARTAMEN"));
    // Position 4 goes to column 4, position 35 to the last, 30, and so does a code missing from
    // the list (-1). C30 therefore holds its own department and all that do not fit.
    ++c.columnas[i < 0 || i >= kColumnas ? kColumnas - 1 : i];
    return true;
  });
  QString campos = QStringLiteral("Codigo C6, Categoria C40, Total I");
  for (int i = 0; i < kColumnas; ++i) campos += QStringLiteral(", C%1 I").arg(i);
  Reescribe({QStringLiteral("TempPro2"), Campos(campos), {QStringLiteral("Codigo")}},
            [&](dbf::Table& tabla) {
              for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
                dbf::Record r = tabla.blank();
                r.setValue(QStringLiteral("Codigo"), it.key());
                r.setValue(QStringLiteral("Categoria"), it->nombre);
                r.setValue(QStringLiteral("Total"), it->total);
                // Only cells with teachers are written; the others stay as blank() leaves them.
                for (int i = 0; i < kColumnas; ++i)
                  if (it->columnas[i]) r.setValue(QStringLiteral("C%1").arg(i), it->columnas[i]);
                tabla.append(r);
              }
            });
  ListBox1->clear();
  QList<ui::GridColumn> columnas{
      {.field = QStringLiteral("Categoria"), .title = t("Categoría"), .width = 40},
      {.field = QStringLiteral("Total"), .title = QStringLiteral("Total"), .width = 5}};
  // The key list names every department, whereas the grid stops at C30: with 33 departments there
  // are 33 lines and 31 columns.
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
}

// The counts are already in TempPro2; this adds TempPro3, a single record with the code (Cn) and
// name (Dn) of each column, and in Claves the key made from the full lists. Departments past the
// 31st have no Cn or Dn. The inner block lets go of the table before the report is launched.
void TProfesCategorDptosForm::BotonImprimirClick() {
  QString campos;
  for (int i = 0; i < kColumnas; ++i) campos += QStringLiteral("C%1 C3, D%1 C50, ").arg(i);
  campos += QStringLiteral("Claves M");
  {
    auto cabecera =
        RecreaTabla(Principal.Bases, {QStringLiteral("TempPro3"), Campos(campos), {}});
    dbf::Record r = cabecera->blank();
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

// ---- by levels taught ----

TProfesNivelesForm::TProfesNivelesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TEstadisticaProfesores(principal, parent, QStringLiteral("ProfesNivelesForm"),
                             QStringLiteral("Niveles Educativos y Profesores")) {
  Categorias = LeeCategorias(Principal.Bases);
  Categorias.nombres.prepend(t("TODAS LAS CATEGORÍAS"));
  Categorias.codigos.prepend(kTodos);
  CategoriasBoxEdit = ComboLista(this, "CategoriasBoxEdit", Categorias.nombres);
  CategoriasBoxEdit->setCurrentIndex(Categorias.nombres.size() > 1 ? 1 : -1);
  auto* caja = new QHBoxLayout;
  AnadeEtiquetado(caja, t("Categoría"), CategoriasBoxEdit);
  Barra->insertLayout(0, caja);
  Nota->setText(kNota);
  // Opened without a parent because ClasProf itself owns it. The order by CLAVE is what lets
  // ContarProfes limit it to one teacher with setRange.
  ClasProf.reset(TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos,
                                      QStringLiteral("CLASPROF"), QStringLiteral("CLAVE"),
                                      {.readOnly = true}));
  // Only a change of category counts; the other two selections wait for it.
  connect(CategoriasBoxEdit, &QComboBox::currentTextChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { ContarEnEspera(); });
  });
  Iniciado = true;
}

TProfesNivelesForm::~TProfesNivelesForm() = default;

void TProfesNivelesForm::ContarProfes() {
  wwDBGrid1->hide();
  const int elegida = CategoriasBoxEdit->currentIndex();
  if (elegida < 0) {
    ui::showMessage(this, t("DATOS INCOMPLETOS.\r\nDebe indicar una Categoría."));
    return;
  }
  const QString categoria = Categorias.codigos.value(elegida);
  Selecciona(categoria == kTodos ? Condition()
                                 : Condition::equal(QStringLiteral("CATEGORIA"), categoria));
  QMap<QString, Cuenta> filas;
  wwProfesTable->forEachRow([&] {
    const QString clave = Texto(*wwProfesTable, QStringLiteral("CLAVE"));
    QStringList niveles;
    // Limits CLASPROF to the rows of the teacher being visited; the next teacher's call replaces
    // the range.
    ClasProf->setRange(clave, clave);
    ClasProf->forEachRow([&] {
      const QString nivel = Texto(*ClasProf, QStringLiteral("NIVEL"));
      // A level counts once per teacher, and only from rows whose GRUPODOC is "DD". A teacher with
      // none ends with an empty list and is counted in the row with an empty IMPARTEN.
      if (!nivel.isEmpty() && Texto(*ClasProf, QStringLiteral("GRUPODOC")) == QLatin1String("DD") &&
          !niveles.contains(nivel))
        niveles << nivel;
      return true;
    });
    // Sorting makes the key independent of the order of the rows: levels met as B, A and as A, B
    // both give "A + B".
    std::sort(niveles.begin(), niveles.end());
    // The key as IMPARTEN keeps it: a longer list is cut, and the teachers with the same cut
    // list share its row.
    filas[niveles.join(QStringLiteral(" + ")).left(40)].suma(
        Texto(*wwProfesTable, QStringLiteral("SEXO")));
    return true;
  });
  Reescribe({QStringLiteral("TempPro3"),
             Campos(QStringLiteral("IMPARTEN C40, HOMBRES I, MUJERES I, TOTAL I")),
             {QStringLiteral("IMPARTEN")}},
            [&](dbf::Table& tabla) {
              for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
                dbf::Record r = tabla.blank();
                r.setValue(QStringLiteral("IMPARTEN"), it.key());
                r.setValue(QStringLiteral("HOMBRES"), it->hombres);
                r.setValue(QStringLiteral("MUJERES"), it->mujeres);
                r.setValue(QStringLiteral("TOTAL"), it->total);
                tabla.append(r);
              }
            });
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("IMPARTEN"), .title = QStringLiteral("NIVELES IMPARTIDOS"), .width = 40},
       {.field = QStringLiteral("HOMBRES"), .title = QStringLiteral("Hombres"), .width = 9},
       {.field = QStringLiteral("MUJERES"), .title = QStringLiteral("Mujeres"), .width = 9},
       {.field = QStringLiteral("TOTAL"), .title = QStringLiteral("Total"), .width = 9}});
  wwDBGrid1->show();
}

void TProfesNivelesForm::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(QStringLiteral("ProfNiv.TLP"));
}

}  // namespace tav::staff
