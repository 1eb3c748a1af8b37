/*
 * Common ground of the teacher listing forms: selection conditions, code lists, scratch tables,
 * tutor texts and the dialog frame itself. The frame shows PROFESOR read-only in a grid, and a
 * change in its controls runs seleccionar, which joins the common condition with the form's own
 * into one filter. To print, rows are copied from that table into a scratch table described by a
 * TablaTemporal and created by RecreaTabla, with SinRejilla detaching the grid and CopiaProfesores
 * walking the teachers. The controls do nothing until Iniciado is set. FilaDepartamento reads the
 * calculated attention columns, so AnadeColumnasTutoria has to be applied to the dataset before
 * it.
 */
#include "staff/ListadosProfesores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <stdexcept>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::Condition;
using data::TableDataset;

Condition CondicionTitularesSituacion(const QString& titulares, const QString& situacion) {
  std::vector<Condition> partes;
  if (titulares == QLatin1String("Titulares") || titulares == QLatin1String("Sustitutos"))
    partes.push_back(Condition::equal(QStringLiteral("TITULAR_SUST"), titulares.left(1)));
  if (situacion == QLatin1String("Activo") || situacion == QLatin1String("Baja"))
    partes.push_back(Condition::equal(QStringLiteral("ALTA_BAJA"), situacion.left(1)));
  return Condition::all(partes);
}

Condition CondicionCursoActual() { return Condition::equal(QStringLiteral("PROFACTUAL"), true); }

void AnadeEtiquetado(QHBoxLayout* barra, const QString& etiqueta, QWidget* control) {
  auto* caja = new QVBoxLayout;
  caja->setSpacing(1);
  // The label is given the control's parent, so the control must already have been created with
  // one.
  caja->addWidget(new QLabel(etiqueta, control->parentWidget()));
  caja->addWidget(control);
  barra->addLayout(caja);
}

CombosSeleccion CreaCombosSeleccion(QWidget* padre, QHBoxLayout* barra) {
  CombosSeleccion c;
  auto combo = [padre](const char* nombre, const QStringList& items) {
    auto* box = new QComboBox(padre);
    box->setObjectName(QLatin1String(nombre));
    box->setEditable(true);
    box->addItems(items);
    // Adding items to an empty combo selects the first, so the selection and the text are cleared
    // again. The form then opens with blank boxes, which CondicionTitularesSituacion takes as no
    // restriction.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->setMinimumWidth(110);
    return box;
  };
  c.Titulares = combo("Titulares", {QStringLiteral("Todos"), QStringLiteral("Titulares"),
                                    QStringLiteral("Sustitutos")});
  c.Situacion = combo("Situacion", {QStringLiteral("todos"), QStringLiteral("Activo"),
                                    QStringLiteral("Baja")});
  AnadeEtiquetado(barra, QStringLiteral("Profesores"), c.Titulares);
  AnadeEtiquetado(barra, QString::fromUtf8("Situación"), c.Situacion);
  return c;
}

// ---- code lists ----

QString ListaCodigos::codigoDe(const QString& nombre, bool sinMayusculas) const {
  // The two lists are parallel: the code of nombres[i] is codigos[i]. The first match wins when a
  // name is repeated, and an unknown name gives an empty text. The name is compared as it comes,
  // without the trimming that the searches by code do.
  for (int i = 0; i < nombres.size(); ++i)
    if (nombres[i].compare(nombre, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
      return codigos.value(i);
  return {};
}

QString ListaCodigos::nombreDe(const QString& codigo) const {
  // Trailing blanks are dropped so that a value padded to its field width still matches; leading
  // blanks count. An unknown code gives an empty name.
  const int i = codigos.indexOf(common::Clipper::RTrim(codigo));
  return i < 0 ? QString() : nombres.value(i);
}

bool ListaCodigos::contieneCodigo(const QString& codigo) const {
  return codigos.contains(common::Clipper::RTrim(codigo));
}

namespace {

// Both lists grow in the same pass, one entry each per row, which keeps their indexes aligned for
// ListaCodigos. The code field must be called CODIGO; only the name field varies.
ListaCodigos LeeLista(const data::Databases& bases, const char* tabla, const char* tag,
                      const char* campoNombre) {
  ListaCodigos lista;
  auto ds = data::openTable(bases, data::kTavDatos, QLatin1String(tabla), QLatin1String(tag));
  ds->forEachRow([&] {
    lista.nombres << data::text(*ds, QLatin1String(campoNombre));
    lista.codigos << data::text(*ds, QStringLiteral("CODIGO"));
    return true;
  });
  return lista;
}

}  // namespace

ListaCodigos LeeDepartamentos(const data::Databases& bases) {
  return LeeLista(bases, "DPTOS", "DPTO", "DPTO");
}

// Read through the tag CODIGO, whereas the departments are read through the tag DPTO, which bears
// the name of their name field.
ListaCodigos LeeCategorias(const data::Databases& bases) {
  return LeeLista(bases, "CATEGOR", "CODIGO", "CATEGORIA");
}

// ---- scratch tables ----

QVector<dbf::FieldDef> Campos(const QString& lista) {
  // Parses entries of the form "NAME TYPE" separated by commas, in the order the fields will have.
  // "CLAVE C4" gives a character field of width 4 and "REDUCCION I" a numeric one of width 6. Only
  // C takes its width from the text; the digits after any other letter are ignored.
  QVector<dbf::FieldDef> campos;
  for (const QString& parte : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList p = parte.simplified().split(QLatin1Char(' '));
    const QString nombre = p.value(0);
    const QString tipo = p.value(1);
    // A missing type becomes 0 and so ends in the default branch, like a lower-case or unknown
    // letter.
    const char clase = tipo.isEmpty() ? 0 : tipo.at(0).toLatin1();
    switch (clase) {
      case 'C':
        campos << dbf::FieldDef::C(nombre, tipo.mid(1).toInt());
        break;
      case 'D':
        campos << dbf::FieldDef::D(nombre);
        break;
      case 'L':
        campos << dbf::FieldDef::L(nombre);
        break;
      case 'I':
        campos << dbf::FieldDef::N(nombre, 6);
        break;
      case 'F':
        campos << dbf::FieldDef{nombre, dbf::FieldType::Float, 10, 2};
        break;
      case 'M':
        campos << dbf::FieldDef::M(nombre);
        break;
      default:
        // A blank entry also lands here: "A C1, " throws because of the space after the comma,
        // while "A C1," passes because empty parts are skipped.
        throw std::invalid_argument("campo sin tipo");
    }
  }
  return campos;
}

std::unique_ptr<dbf::Table> RecreaTabla(const data::Databases& bases, const TablaTemporal& tabla) {
  QVector<dbf::TagDef> tags;
  // The same text is passed twice, so a tag goes by the name of its field, as TNCG, NOMBRE and
  // CLAVE do in TablaPLG1.
  for (const QString& t : tabla.tags) tags << common::makeTag(t, t, false, false);
  const QString ruta =
      data::createScratchTable(bases, data::kTavTerminal, tabla.nombre, tabla.campos, tags);
  return dbf::Table::open(ruta);
}

// Takes the values from the current record of `origen`. Each name must exist both there and in
// `fila`, since the two sides share one spelling.
void CopiaCampos(const TableDataset& origen, dbf::Record& fila, const QStringList& campos) {
  for (const QString& c : campos) fila.setValue(c, origen.field(c)->value());
}

// ---- texts of a teacher ----

QString TextoTutoria(const QString& turno, const QString& curso, const QString& nivel,
                     const QString& grupo) {
  using common::Clipper::RTrim;
  // "M", "1", "ESO" and "A" give "M 1-ESO-A". The dashes are always written, so a teacher with no
  // group gets "--"; ColumnaTutoria returns an empty text instead.
  return common::Clipper::AllTrim(RTrim(turno) + QLatin1Char(' ') + RTrim(curso) +
                                  QLatin1Char('-') + RTrim(nivel) + QLatin1Char('-') +
                                  RTrim(grupo));
}

QString ColumnaTutoria(const QString& curso, const QString& nivel, const QString& grupo) {
  using common::Clipper::RTrim;
  // The course alone decides whether there is a group: with it blank, level and group are ignored.
  // "1", "ESO" and "A" give "1-ESO-A".
  if (RTrim(curso).isEmpty()) return {};
  return RTrim(curso) + QLatin1Char('-') + RTrim(nivel) + QLatin1Char('-') + RTrim(grupo);
}

QString TextoAtencion(const QString& dia, const QString& hora) {
  using common::Clipper::AllTrim;
  // The day decides: an hour without a day shows nothing. "Lunes" and "3" give "Lunes (3ªh.)".
  if (AllTrim(dia).isEmpty()) return {};
  return AllTrim(dia) + QStringLiteral(" (") + AllTrim(hora) + QString::fromUtf8("ªh.)");
}

void AnadeColumnasTutoria(TableDataset& profesores) {
  // The fields are created before the handler is set, because the handler writes to them by name.
  for (const char* c : {"tutoria", "Aten_Pad", "Aten_Alu"})
    profesores.ensureCalculatedField(QLatin1String(c), dbf::FieldType::Character, 20);
  // Takes the place of any handler the dataset already had. It captures nothing and works on the
  // dataset it is handed, so it does not depend on the reference passed to this function.
  profesores.onCalcFields = [](TableDataset& ds) {
    auto v = [&](const char* c) { return ds.field(QLatin1String(c))->asString(); };
    ds.field(QStringLiteral("tutoria"))
        ->setValue(ColumnaTutoria(v("CURSOTUT"), v("NIVELTUT"), v("GRUPOTUT")));
    ds.field(QStringLiteral("Aten_Pad"))->setValue(TextoAtencion(v("TUT_PD_DIA"), v("TUT_PD_HOR")));
    ds.field(QStringLiteral("Aten_Alu"))->setValue(TextoAtencion(v("TUT_AL_DIA"), v("TUT_AL_HOR")));
  };
}

// ---- the frame ----

TListadoProfesores::TListadoProfesores(common::ContextoPrincipal& principal, QWidget* parent,
                                       const QString& nombre, const QString& titulo, Curso curso)
    : QDialog(parent), Principal(principal) {
  setObjectName(nombre);
  setWindowTitle(titulo);
  // Opened without a filter; the conditions apply from the first call to seleccionar, which this
  // constructor does not make.
  wwProfesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                       QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"),
                                       {.readOnly = true});
  wwProfesTable->setObjectName(QStringLiteral("wwProfesTable"));

  auto* cuerpo = new QVBoxLayout(this);
  Barra = new QHBoxLayout;
  cuerpo->addLayout(Barra);
  if (curso == Curso::Casilla) {
    CursoActual = new QCheckBox(QStringLiteral("Curso Actual"), this);
    CursoActual->setObjectName(QStringLiteral("CursoActual"));
    CursoActual->setToolTip(QString::fromUtf8("Mostrar sólo los profesores del curso actual"));
    CursoActual->setChecked(true);
    Barra->addWidget(CursoActual);
    // clicked is emitted for the user's clicks and not for setChecked, so code that changes the
    // box must call seleccionar itself.
    connect(CursoActual, &QCheckBox::clicked, this, [this] {
      if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
    });
  }
  const CombosSeleccion combos = CreaCombosSeleccion(this, Barra);
  Titulares = combos.Titulares;
  Situacion = combos.Situacion;
  // currentTextChanged also fires on each keystroke and on changes made by code. While "Titulares"
  // is being typed the list stays unrestricted, and it narrows once the word is complete. Iniciado
  // keeps changes made before the form is ready from starting a selection.
  for (QComboBox* box : {Titulares, Situacion})
    connect(box, &QComboBox::currentTextChanged, this, [this] {
      if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
    });

  wwProfesDBGrid = new ui::DbGrid(this);
  wwProfesDBGrid->setObjectName(QStringLiteral("wwProfesDBGrid"));
  wwProfesDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  wwProfesDBGrid->setDataset(wwProfesTable);
  cuerpo->addWidget(wwProfesDBGrid, 1);
  Pie = new QLabel(this);
  Pie->setObjectName(QStringLiteral("Pie"));
  cuerpo->addWidget(Pie);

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
  connect(BotonImprimir, &QToolButton::clicked, this,
          [this] { ui::guarded(this, [this] { BotonImprimirClick(); }); });
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::reject);
  resize(900, 560);
}

TListadoProfesores::~TListadoProfesores() = default;

Condition TListadoProfesores::CondicionComun() const {
  std::vector<Condition> partes;
  // A form built without the box behaves as if it were ticked: only teachers with PROFACTUAL set
  // are shown.
  if (!CursoActual || CursoActual->isChecked()) partes.push_back(CondicionCursoActual());
  partes.push_back(CondicionTitularesSituacion(Titulares->currentText(), Situacion->currentText()));
  return Condition::all(partes);
}

void TListadoProfesores::seleccionar() {
  // The whole filter is rebuilt from the controls each time, so nothing of the previous selection
  // lingers. The move to the first row follows because the current one may not meet the new
  // conditions.
  wwProfesTable->setFilter(CondicionComun() && CondicionPropia());
  wwProfesTable->first();
}

void TListadoProfesores::SinRejilla(const std::function<void()>& copia) {
  ui::HourglassCursor reloj;
  // The grid does not follow the table while the rows are copied.
  wwProfesTable->disableControls();
  // The destructor turns the controls back on however `copia` ends, an exception included; a plain
  // call after the copy would be skipped and leave the grid detached.
  struct Vuelta {
    TableDataset* ds;
    ~Vuelta() { ds->enableControls(); }
  } vuelta{wwProfesTable};
  copia();
}

void TListadoProfesores::CopiaProfesores(dbf::Table& tabla,
                                          const std::function<void(dbf::Record&)>& rellena) {
  // `rellena` runs with wwProfesTable on the teacher being copied and `fila` blank, so a field it
  // does not set stays blank. Rows are added to whatever `tabla` already holds. Since this walks
  // the table the grid shows, it belongs inside SinRejilla.
  wwProfesTable->forEachRow([&] {
    dbf::Record fila = tabla.blank();
    rellena(fila);
    tabla.append(fila);
    return true;
  });
}

// ---- shared by the listing forms ----

using data::CompareOp;

const QString kNoHayEnDpto = QStringLiteral("No existen Profesores en el Departamento");
const QString kSinDpto = QStringLiteral("DATOS INCOMPLETOS.\r\nDebe indicar un Departamento.");
const QString kNoModificable = QString::fromUtf8("No es posible modificar la información mostrada");

Condition Igual(const char* campo, const QVariant& valor) {
  return Condition::equal(QLatin1String(campo), valor);
}
Condition NoVacio(const char* campo) {
  return Condition::compare(QLatin1String(campo), CompareOp::NotEqual, QString());
}

ui::GridColumn Columna(const char* campo, int ancho, const QString& titulo,
                       const QString& grupo) {
  return {.field = QLatin1String(campo), .title = titulo, .width = ancho, .group = grupo};
}

// The scratch tables of the family; a field named as a PROFESOR field receives that field.
const TablaTemporal& TablaPLG1() {
  // Built on the first call and kept for the life of the program, so the reference may be held. A
  // malformed field list would therefore throw at that first call and not at start-up.
  static const TablaTemporal tabla{
      QStringLiteral("TempPLG1"),
      Campos(QStringLiteral(
          "CLAVE C4, NOMBRE C45, DNI C12, NRP1 C20, NRP2 C20, DIRECCIO1 C40, NUM_VIA1 C15, "
          "VIVIENDA1 C10, NUM_VIV1 C6, PISO1 C2, PUERTA1 C2, URBA1 C25, DISTRITO1 C25, "
          "DPOSTAL1 C5, LOCALIDAD1 C30, PROVINCIA1 C15, TLFNO1 C12, DIRECCIO2 C40, NUM_VIA2 C15, "
          "VIVIENDA2 C10, NUM_VIV2 C6, PISO2 C2, PUERTA2 C2, URBA2 C25, DISTRITO2 C25, "
          "DPOSTAL2 C5, LOCALIDAD2 C30, PROVINCIA2 C15, TLFNO2 C12, FECHANACIM D, NATURALDE C25, "
          "PROVNATDE C15, SEXO C1, OBSERVAC1 C50, CARGO C50, TURNOTUT C1, NIVELTUT C5, "
          "CURSOTUT C3, GRUPOTUT C2, TNCG C15, TITULO C50, CATEGORIA C50, DEPARTAMEN C50, "
          "DEDICACION C20, OBSERVAC2 C50, EDIRECTIVO L, JDEPARTAM L, CATEDRA L, REDUCCION I, "
          "NUM_PROF I, ESPECIALID C30, PROF_DE C50, ANT_CUERPO I, ANT_CENTRO I, NUM_SS C15, "
          "OTR_CARGO L, OTR_COORD C50, TUT_PD_DIA C10, TUT_PD_HOR C5, TUT_AL_DIA C10, "
          "TUT_AL_HOR C5, PROFACTUAL L")),
      {QStringLiteral("TNCG"), QStringLiteral("NOMBRE"), QStringLiteral("CLAVE")}};
  return tabla;
}

// Every field of a table but those named, for copying from the teacher.
QStringList NombresDe(const TablaTemporal& tabla, const QStringList& salvo) {
  // Keeps the order of the table. `salvo` has to name the fields that the teacher dataset lacks,
  // because CopiaCampos asks it for every name returned here. The comparison is case-sensitive: a
  // name written otherwise is not left out.
  QStringList out;
  for (const auto& c : tabla.campos)
    if (!salvo.contains(c.name)) out << c.name;
  return out;
}

// The rows of the teachers by department and of the attention hours.
void FilaDepartamento(const TableDataset& p, const QString& nombreDpto, const QStringList& copiar,
                      dbf::Record& fila) {
  // Copying comes first so that the assignments below win. DEPARTAMEN changes meaning on the way:
  // the teacher's value goes to DPTO, and the field of that name in the row receives the
  // department's name. If the copy came last and included DEPARTAMEN, it would overwrite that
  // name.
  CopiaCampos(p, fila, copiar);
  fila.setValue(QStringLiteral("DPTO"), p.field(QStringLiteral("DEPARTAMEN"))->value());
  fila.setValue(QStringLiteral("DEPARTAMEN"), nombreDpto);
  // The two names run together with no separator: "Música" and "Ruiz" give "MúsicaRuiz".
  fila.setValue(QStringLiteral("DPTO_NOM"), nombreDpto + data::text(p, QStringLiteral("NOMBRE")));
  fila.setValue(QStringLiteral("TUTORIA"), TextoTutoria(data::text(p, QStringLiteral("TURNOTUT")),
                                                        data::text(p, QStringLiteral("CURSOTUT")),
                                                        data::text(p, QStringLiteral("NIVELTUT")),
                                                        data::text(p, QStringLiteral("GRUPOTUT"))));
  // Both sources are calculated fields that exist only after AnadeColumnasTutoria has prepared the
  // dataset.
  fila.setValue(QStringLiteral("TUT_PADRES"), p.field(QStringLiteral("Aten_Pad"))->value());
  fila.setValue(QStringLiteral("TUT_ALUM"), p.field(QStringLiteral("Aten_Alu"))->value());
}

// The department combo of a form, filled with the names of the list.
QComboBox* ComboDepartamentos(QWidget* padre, const ListaCodigos& lista, bool editable) {
  auto* box = new QComboBox(padre);
  box->setObjectName(QStringLiteral("DptosBoxEdit"));
  box->setEditable(editable);
  // Items keep the order of the list, so an item's index is also the index of its code in
  // lista.codigos. The first department is left selected, unlike the boxes of CreaCombosSeleccion,
  // which start blank.
  box->addItems(lista.nombres);
  box->setMinimumWidth(220);
  return box;
}

// "n Profesores" when the table shows teachers; hidden otherwise.
bool MuestraNumero(QLabel* etiqueta, const TableDataset& ds) {
  // The result tells the caller whether there is anything to list. With 0 the text is still set,
  // but the label is hidden.
  const int n = ds.recordCount();
  etiqueta->setText(QString::number(n) + QStringLiteral(" Profesores"));
  etiqueta->setVisible(n > 0);
  return n > 0;
}


}  // namespace tav::staff
