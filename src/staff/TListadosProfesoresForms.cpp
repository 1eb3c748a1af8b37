/*
 * Builds the teachers' listings: general list, signature sheet, teachers by department, tutors and
 * attention hours, plus a dialog of department meetings. The five listings share the base
 * TListadoProfesores: they work on its table wwProfesTable and its grid, and where a form adds
 * criteria, CondicionPropia turns them into a filter. Printing copies the filtered rows to a
 * recreated scratch table, releases it and launches a report by name. A form that changes the
 * filter to print must put the screen's filter back afterwards. The meetings dialog stands apart,
 * with a scratch table filled once in its constructor.
 */
#include "staff/TListadosProfesoresForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

namespace {

// Used for the texts with accents: the literal's bytes are read as UTF-8, so the source must be
// kept in that encoding.
QString t(const char* s) { return QString::fromUtf8(s); }

const QString kNoHayEnDpto = QStringLiteral("No existen Profesores en el Departamento");
const QString kSinDpto = QStringLiteral("DATOS INCOMPLETOS.\r\nDebe indicar un Departamento.");
const QString kNoModificable = t("No es posible modificar la información mostrada");

Condition Igual(const char* campo, const QVariant& valor) {
  return Condition::equal(QLatin1String(campo), valor);
}
// Not empty is expressed as different from the empty text, so it suits character fields.
Condition NoVacio(const char* campo) {
  return Condition::compare(QLatin1String(campo), CompareOp::NotEqual, QString());
}

// grupo stays empty except in the attention hours form, where two neighbouring columns carry the
// same group title.
ui::GridColumn Columna(const char* campo, int ancho, const QString& titulo,
                       const QString& grupo = {}) {
  return {.field = QLatin1String(campo), .title = titulo, .width = ancho, .group = grupo};
}

// The scratch tables of the family; a field named as a PROFESOR field receives that field.
const TablaTemporal& TablaPLG1() {
  // Built on the first call and kept for the life of the program, so the reference returned stays
  // valid and both uses in the general list see the same field list.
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
QStringList NombresDe(const TablaTemporal& tabla, const QStringList& salvo = {}) {
  // The names keep the order of the table's fields. The comparison with salvo is case-sensitive,
  // so exceptions must be written exactly as in the field list.
  QStringList out;
  for (const auto& c : tabla.campos)
    if (!salvo.contains(c.name)) out << c.name;
  return out;
}

// The rows of the teachers by department and of the attention hours.
void FilaDepartamento(const TableDataset& p, const QString& nombreDpto, const QStringList& copiar,
                      dbf::Record& fila) {
  // Copies the plain fields first and then sets the derived ones, so a derived value wins if a
  // name were in both. The table must stand on the teacher being copied, since the values are read
  // from its current row.
  CopiaCampos(p, fila, copiar);
  // The meaning of DEPARTAMEN changes on the way: in the teacher's row it is the code, which goes
  // to DPTO, while in the scratch row it receives the department's name.
  fila.setValue(QStringLiteral("DPTO"), p.field(QStringLiteral("DEPARTAMEN"))->value());
  fila.setValue(QStringLiteral("DEPARTAMEN"), nombreDpto);
  // Department name and teacher name are joined without a separator. Both tables filled here are
  // indexed on this field, so the report's rows can run by department and, inside it, by teacher.
  fila.setValue(QStringLiteral("DPTO_NOM"), nombreDpto + Texto(p, QStringLiteral("NOMBRE")));
  fila.setValue(QStringLiteral("TUTORIA"),
                TextoTutoria(Texto(p, QStringLiteral("TURNOTUT")), Texto(p, QStringLiteral("CURSOTUT")),
                             Texto(p, QStringLiteral("NIVELTUT")), Texto(p, QStringLiteral("GRUPOTUT"))));
  fila.setValue(QStringLiteral("TUT_PADRES"), p.field(QStringLiteral("Aten_Pad"))->value());
  fila.setValue(QStringLiteral("TUT_ALUM"), p.field(QStringLiteral("Aten_Alu"))->value());
}

// The department combo of a form, filled with the names of the list.
QComboBox* ComboDepartamentos(QWidget* padre, const ListaCodigos& lista, bool editable) {
  auto* box = new QComboBox(padre);
  box->setObjectName(QStringLiteral("DptosBoxEdit"));
  box->setEditable(editable);
  // The entries follow the order of the list, so an index in the combo is also the index of the
  // code. Sorting the combo would break the form that looks codes up by index.
  box->addItems(lista.nombres);
  box->setMinimumWidth(220);
  return box;
}

// "n Profesores" when the table shows teachers; hidden otherwise.
bool MuestraNumero(QLabel* etiqueta, const TableDataset& ds) {
  // Callers set the filter first, so the count is that of the selection. The result lets them
  // choose between showing the grid and giving a message: 0 hides the label and returns false, 12
  // shows "12 Profesores" and returns true.
  const int n = ds.recordCount();
  etiqueta->setText(QString::number(n) + QStringLiteral(" Profesores"));
  etiqueta->setVisible(n > 0);
  return n > 0;
}

}  // namespace

// ---- Relación general ----

TRelacionGeneralProfesoresForm::TRelacionGeneralProfesoresForm(
    common::ContextoPrincipal& principal, QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("RelacionGeneralProfesoresForm"),
                         t("Relación General de Profesores"), Curso::Casilla) {
  // Read once and kept in the form, because the combo, the calculated column and the filter all
  // translate between category codes and names with it.
  Categorias = LeeCategorias(Principal.Bases);
  auto marca = [this](const char* nombre, const char* texto) {
    auto* c = new QCheckBox(t(texto), this);
    c->setObjectName(QLatin1String(nombre));
    // The position is worked out anew for each box, so the three stand in the order of creation
    // ahead of the bar's last three items: with 7 items the first goes in at 4, the next at 5.
    Barra->insertWidget(Barra->count() - 3, c);
    // clicked answers to the user and not to setChecked, so setting a box from code does not start
    // a selection.
    connect(c, &QCheckBox::clicked, this, [this] {
      if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
    });
    return c;
  };
  Catedratico = marca("Catedratico", "Cátedra");
  JDpto = marca("JDpto", "J.Dpto.");
  Tutores = marca("Tutores", "Tutor");
  wwDBCategoriaComboBox = new QComboBox(this);
  wwDBCategoriaComboBox->setObjectName(QStringLiteral("wwDBCategoriaComboBox"));
  wwDBCategoriaComboBox->setEditable(true);
  wwDBCategoriaComboBox->addItems(Categorias.nombres);
  // Filling the combo makes its first entry current. Index and text are both cleared so that the
  // form starts without a category, which CondicionPropia reads as no restriction.
  wwDBCategoriaComboBox->setCurrentIndex(-1);
  wwDBCategoriaComboBox->setEditText(QString());
  wwDBCategoriaComboBox->setMinimumWidth(200);
  auto* caja = new QVBoxLayout;
  caja->addWidget(new QLabel(t("Categoría Académica"), this));
  caja->addWidget(wwDBCategoriaComboBox);
  Barra->insertLayout(Barra->count() - 3, caja);
  // The signal comes with each change of the text, typed or picked from the list, so the teachers
  // are selected again while a name is being typed.
  connect(wwDBCategoriaComboBox, &QComboBox::currentTextChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });

  // PROFESOR rows carry only the category's code. The field is added before the grid names it, and
  // the handler fills it by looking the code up in Categorias.
  wwProfesTable->ensureCalculatedField(QStringLiteral("NOMCATEG"), dbf::FieldType::Character, 40);
  wwProfesTable->onCalcFields = [this](TableDataset& ds) {
    ds.field(QStringLiteral("NOMCATEG"))
        ->setValue(Categorias.nombreDe(ds.field(QStringLiteral("CATEGORIA"))->asString()));
  };
  wwProfesDBGrid->setColumns(
      {Columna("NOMBRE", 40, QStringLiteral("NOMBRE")), Columna("CATEDRA", 5, t("Cond.~Cáted.")),
       Columna("JDEPARTAM", 5, QStringLiteral("Jef.~Depart.")),
       Columna("DEPARTAMEN", 5, QStringLiteral("Dpto.")),
       Columna("ALTA_BAJA", 1, QStringLiteral("Alta~Baja")),
       Columna("TITULAR_SUST", 1, QStringLiteral("Tit.~Sust.")),
       Columna("PROFACTUAL", 5, QStringLiteral("Curso~Actual")),
       Columna("NOMCATEG", 40, t("Categoría académica"))});
  Pie->setText(kNoModificable);
  Iniciado = true;
}

// Each criterion in use adds one part and the parts must all hold. Cátedra and Tutor ticked
// together, for instance, ask for CATEDRA true and a non-empty NIVELTUT.
Condition TRelacionGeneralProfesoresForm::CondicionPropia() const {
  std::vector<Condition> partes;
  if (Catedratico->isChecked()) partes.push_back(Igual("CATEDRA", true));
  if (JDpto->isChecked()) partes.push_back(Igual("JDEPARTAM", true));
  if (Tutores->isChecked()) partes.push_back(NoVacio("NIVELTUT"));
  const QString categoria = wwDBCategoriaComboBox->currentText();
  // A text that names no category maps to the empty code: the teachers without one.
  if (!categoria.isEmpty()) partes.push_back(Igual("CATEGORIA", Categorias.codigoDe(categoria, true)));
  return Condition::all(partes);
}

void TRelacionGeneralProfesoresForm::showEvent(QShowEvent* e) {
  TListadoProfesores::showEvent(e);
  // A spontaneous event comes from the window system, as when a minimized window is restored.
  // Skipping it avoids selecting again then; a show requested by the program does select.
  if (!e->spontaneous()) ui::guarded(this, [this] { seleccionar(); });
}

// Fills two scratch tables for one report: TempPLG1 with a row per teacher and TempPLG0 with a
// single row that tells which criteria were in force. No filter is set here, so the print holds
// the same teachers as the screen and nothing has to be restored.
void TRelacionGeneralProfesoresForm::BotonImprimirClick() {
  SinRejilla([this] {
    auto lineas = RecreaTabla(Principal.Bases, TablaPLG1());
    // PROFACTUAL is not taken from the teacher, so in these rows it keeps the value a blank record
    // has.
    const QStringList copiar = NombresDe(TablaPLG1(), {QStringLiteral("PROFACTUAL")});
    CopiaProfesores(*lineas, [&](dbf::Record& fila) { CopiaCampos(*wwProfesTable, fila, copiar); });
    // The rows are finished, so their table is released before the header table is created.
    lineas.reset();
    auto cabecera = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempPLG0"),
         Campos(QStringLiteral("PROFACTUAL L, CATEDRA L, JDEPARTAM L, TUTOR L, TITULARES C10, "
                               "SITUACION C10, CATEGORIA C50")),
         {}});
    auto o = [](const QString& texto, const char* vacio) {
      return texto.isEmpty() ? QString::fromLatin1(vacio) : texto;
    };
    dbf::Record fila = cabecera->blank();
    // Here PROFACTUAL is the state of the form's current year box, not a teacher's field.
    fila.setValue(QStringLiteral("PROFACTUAL"), CursoActual->isChecked());
    fila.setValue(QStringLiteral("CATEDRA"), Catedratico->isChecked());
    fila.setValue(QStringLiteral("JDEPARTAM"), JDpto->isChecked());
    fila.setValue(QStringLiteral("TUTOR"), Tutores->isChecked());
    fila.setValue(QStringLiteral("TITULARES"), o(Titulares->currentText(), "todos"));
    fila.setValue(QStringLiteral("SITUACION"), o(Situacion->currentText(), "todos"));
    fila.setValue(QStringLiteral("CATEGORIA"), o(wwDBCategoriaComboBox->currentText(), "todas"));
    cabecera->append(fila);
  });
  // Launched after the block has ended, when the header table has been released too.
  Principal.Servicios().LanzarInforme(QStringLiteral("GRAL_PRO.TLP"));
}

// ---- Claustrales ----

TRelacionClaustralesForm::TRelacionClaustralesForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("RelacionClaustralesForm"),
                         t("Relación de Claustrales"), Curso::Casilla) {
  // The list opens on the active teachers; the preset is made before Iniciado is set.
  Situacion->setCurrentText(QStringLiteral("Activo"));
  BotonImprimir->setText(QStringLiteral("Hoja de Firmas"));
  wwProfesDBGrid->setColumns({Columna("NOMBRE", 40, QStringLiteral("NOMBRE")),
                              Columna("ALTA_BAJA", 1, QStringLiteral("Alta~Baja")),
                              Columna("PROFACTUAL", 5, QStringLiteral("Curso~Actual"))});
  Pie->setText(kNoModificable);
  resize(640, 560);
  Iniciado = true;
}

void TRelacionClaustralesForm::showEvent(QShowEvent* e) {
  TListadoProfesores::showEvent(e);
  // The first selection is made when the form is shown, not in the constructor, and is not
  // repeated when the window is merely restored.
  if (!e->spontaneous()) ui::guarded(this, [this] { seleccionar(); });
}

// Copies the teachers on screen to TempPCla without touching the filter, so there is no selection
// to restore. The scratch table belongs to the lambda and is released when it ends, which is
// before the report is launched.
void TRelacionClaustralesForm::BotonImprimirClick() {
  SinRejilla([this] {
    auto tabla = RecreaTabla(Principal.Bases,
                             {QStringLiteral("TempPCla"),
                              Campos(QStringLiteral(
                                  "CLAVE C4, NOMBRE C45, DNI C12, NRP1 C20, NRP2 C20, SEXO C1")),
                              {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE")}});
    // These are the six fields of TempPCla; a field added there must be added here as well or it
    // stays blank.
    const QStringList copiar{QStringLiteral("CLAVE"), QStringLiteral("NOMBRE"),
                             QStringLiteral("DNI"),   QStringLiteral("NRP1"),
                             QStringLiteral("NRP2"),  QStringLiteral("SEXO")};
    CopiaProfesores(*tabla, [&](dbf::Record& fila) { CopiaCampos(*wwProfesTable, fila, copiar); });
  });
  Principal.Servicios().LanzarInforme(QStringLiteral("CLAUSTRA.TLP"));
}

// ---- Profesores por departamentos ----

TInfprofesoresPorDptosForm::TInfprofesoresPorDptosForm(common::ContextoPrincipal& principal,
                                                       QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("InfprofesoresPorDptosForm"),
                         QStringLiteral("Profesores por Departamentos"), Curso::Casilla) {
  Departamentos = LeeDepartamentos(Principal.Bases);
  // The combo is not editable, so its index is either a valid place in Departamentos or -1 when
  // there are no departments.
  DptosBoxEdit = ComboDepartamentos(this, Departamentos, false);
  auto* fila = new QHBoxLayout;
  AnadeEtiquetado(fila, QStringLiteral("Departamento"), DptosBoxEdit);
  Barra->insertLayout(0, fila);
  Situacion->setCurrentText(QStringLiteral("Activo"));
  connect(DptosBoxEdit, &QComboBox::currentIndexChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  AnadeColumnasTutoria(*wwProfesTable);
  wwProfesDBGrid->setColumns(
      {Columna("CLAVE", 4, t("Cód.")), Columna("NOMBRE", 35, QStringLiteral("Nombre")),
       Columna("DNI", 10, QStringLiteral("DNI")), Columna("NRP1", 16, QStringLiteral("NRP")),
       Columna("DIRECCIO1", 40, t("Dirección")), Columna("LOCALIDAD1", 30, QStringLiteral("Localidad")),
       Columna("PROVINCIA1", 15, QStringLiteral("Provincia")), Columna("DPOSTAL1", 6, QStringLiteral("CP")),
       Columna("TLFNO1", 12, t("Teléfono")), Columna("FECHANACIM", 10, QStringLiteral("Fecha~Nacimiento")),
       Columna("tutoria", 10, QStringLiteral("tutoria")), Columna("CARGO", 7, QStringLiteral("Cargo")),
       Columna("CATEGORIA", 5, t("Cate-~goría")), Columna("DEPARTAMEN", 5, QStringLiteral("Depar-~tamento")),
       Columna("CATEDRA", 9, t("Condición~Catedrático")), Columna("TITULO", 50, t("Título")),
       Columna("ESPECIALID", 30, QStringLiteral("Especialidad")),
       Columna("ANT_CUERPO", 5, QStringLiteral("Ant.~Cuerpo")),
       Columna("ANT_CENTRO", 5, QStringLiteral("Ant.~Centro")),
       Columna("Aten_Alu", 15, t("Atención~Alumnos")), Columna("Aten_Pad", 15, t("Atención~Padres")),
       Columna("NUM_SS", 13, t("Nº  SS")), Columna("OBSERVAC1", 50, QStringLiteral("Observaciones"))});
  wwProfesDBGrid->setFixedColumns(2);
  // No grid is seen until the first successful seleccionar shows it.
  wwProfesDBGrid->hide();
  Iniciado = true;
}

Condition TInfprofesoresPorDptosForm::CondicionPropia() const {
  // The combo's index picks the code. value returns an empty text for -1, which would match the
  // teachers without a department; seleccionar stops before that can happen.
  return Igual("DEPARTAMEN", Departamentos.codigos.value(DptosBoxEdit->currentIndex()));
}

void TInfprofesoresPorDptosForm::seleccionar() {
  // Without a department the base selection is not run, so table and grid stay as they were.
  if (DptosBoxEdit->currentIndex() < 0) {
    ui::showMessage(this, kSinDpto);
    return;
  }
  TListadoProfesores::seleccionar();
  wwProfesDBGrid->show();
}

void TInfprofesoresPorDptosForm::BotonImprimirClick() {
  if (DptosBoxEdit->currentIndex() < 0) {
    ui::showMessage(this, kSinDpto);
    return;
  }
  // The test looks at the table as filtered for the screen: an empty selection stops the whole
  // print, even if other departments have teachers.
  if (wwProfesTable->isEmpty()) {
    ui::showMessage(this, kNoHayEnDpto);
    return;
  }
  // Apart from the fields that FilaDepartamento works out, a name in this list must be a PROFESOR
  // field, because the copy goes by name.
  static const TablaTemporal tabla{
      QStringLiteral("TempIDpt"),
      Campos(QStringLiteral(
          "DPTO C5, DPTO_NOM C35, DEPARTAMEN C35, NOMBRE C45, CLAVE C4, DNI C12, NRP1 C20, "
          "DIRECCIO1 C40, LOCALIDAD1 C30, PROVINCIA1 C15, DPOSTAL1 C6, TLFNO1 C12, FECHANACIM D, "
          "CARGO C5, TUTORIA C15, TITULO C50, CATEGORIA C5, DEDICACION C20, CATEDRA L, "
          "ESPECIALID C30, ANT_CUERPO I, ANT_CENTRO I, NUM_SS C15, TUT_PADRES C20, TUT_ALUM C20")),
      {QStringLiteral("DPTO_NOM"), QStringLiteral("DPTO")}};
  // DEPARTAMEN exists in both tables but must be left out: the teacher's field holds the code and
  // the print wants the name.
  const QStringList copiar =
      NombresDe(tabla, {QStringLiteral("DPTO"), QStringLiteral("DPTO_NOM"),
                        QStringLiteral("DEPARTAMEN"), QStringLiteral("TUTORIA"),
                        QStringLiteral("TUT_PADRES"), QStringLiteral("TUT_ALUM")});
  SinRejilla([&] {
    auto filas = RecreaTabla(Principal.Bases, tabla);
    for (int i = 0; i < Departamentos.codigos.size(); ++i) {
      // CondicionComun keeps the criteria shared by the listings while the department varies. With
      // 3 departments the table is filtered three times and the rows all go to the same scratch
      // table.
      wwProfesTable->setFilter(CondicionComun() && Igual("DEPARTAMEN", Departamentos.codigos[i]));
      CopiaProfesores(*filas, [&](dbf::Record& fila) {
        FilaDepartamento(*wwProfesTable, Departamentos.nombres[i], copiar, fila);
      });
    }
    // Released inside the lambda because the report is launched inside it too.
    filas.reset();
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PDpt.TLP"));
  });
  // After the loop the filter is that of the last department, so the chosen one is applied again.
  seleccionar();
}

// ---- Tutores ----

TInfProfesoresTutoresForm::TInfProfesoresTutoresForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("InfProfesoresTutoresForm"),
                         QStringLiteral("Profesores Tutores"), Curso::Siempre) {
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setMaximumWidth(40);
  // Listens to textEdited, which setText does not emit; with textChanged the slot would be called
  // again by its own change.
  connect(TurnoEdit, &QLineEdit::textEdited, TurnoEdit,
          [this](const QString& s) { TurnoEdit->setText(s.toUpper()); });
  NivelBoxEdit = new QComboBox(this);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  // The first entry means no choice of level, which is why CondicionPropia tests for an index
  // above 0.
  NivelBoxEdit->addItem(QStringLiteral("Todos"));
  {
    // Database, table, tag and read-only mode are set before open. The tag gives the order of the
    // levels in the combo, and the table is closed at the end of the block.
    TableDataset niveles(&Principal.Bases);
    niveles.setDatabaseName(data::kTavDatos);
    niveles.setTableName(QStringLiteral("NIVELES"));
    niveles.setTagName(QStringLiteral("NIVELES"));
    niveles.setReadOnly(true);
    niveles.open();
    niveles.forEachRow([&] {
      NivelBoxEdit->addItem(Texto(niveles, QStringLiteral("NIVELES")));
      return true;
    });
  }
  NivelBoxEdit->setCurrentIndex(-1);
  auto* fila = new QHBoxLayout;
  AnadeEtiquetado(fila, QStringLiteral("Turno"), TurnoEdit);
  AnadeEtiquetado(fila, QStringLiteral("Nivel"), NivelBoxEdit);
  Barra->insertLayout(0, fila);
  NumeroLabel = new QLabel(this);
  NumeroLabel->setObjectName(QStringLiteral("NumeroLabel"));
  Barra->insertWidget(Barra->count() - 3, NumeroLabel);
  connect(TurnoEdit, &QLineEdit::textChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  connect(NivelBoxEdit, &QComboBox::currentIndexChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  AnadeColumnasTutoria(*wwProfesTable);
  wwProfesDBGrid->setColumns(
      {Columna("CLAVE", 4, t("Cód.")), Columna("NOMBRE", 38, QStringLiteral("Nombre")),
       Columna("DEPARTAMEN", 5, QStringLiteral("Dpto.")),
       Columna("tutoria", 12, QStringLiteral("tutoria")),
       Columna("Aten_Pad", 16, t("Atención~Padres")), Columna("Aten_Alu", 16, t("Atención~Alumnos"))});
  // Shows the current year's tutors at once. seleccionar is not used because it would open a
  // message box from the constructor if there were none.
  wwProfesTable->setFilter(CondicionCursoActual() && NoVacio("TNCG"));
  MuestraNumero(NumeroLabel, *wwProfesTable);
  resize(820, 560);
  Iniciado = true;
}

// At least one part is present in each case: without a level, TNCG must not be empty; with one,
// NIVELTUT must equal its text and TNCG is not tested. A typed shift is added to either.
Condition TInfProfesoresTutoresForm::CondicionPropia() const {
  std::vector<Condition> partes;
  if (!TurnoEdit->text().isEmpty()) partes.push_back(Igual("TURNOTUT", TurnoEdit->text()));
  if (NivelBoxEdit->currentIndex() > 0)
    partes.push_back(Igual("NIVELTUT", NivelBoxEdit->currentText()));
  else
    partes.push_back(NoVacio("TNCG"));
  return Condition::all(partes);
}

void TInfProfesoresTutoresForm::seleccionar() {
  TListadoProfesores::seleccionar();
  // MuestraNumero refreshes the label in both cases; its result decides between grid and message.
  // The message speaks of the level even when it was the shift that left nothing.
  if (MuestraNumero(NumeroLabel, *wwProfesTable))
    wwProfesDBGrid->show();
  else
    ui::showMessage(this, QStringLiteral("No existen Profesores Tutores en el Nivel indicado"));
}

void TInfProfesoresTutoresForm::BotonImprimirClick() {
  SinRejilla([this] {
    auto filas = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempITut"),
         Campos(QStringLiteral("TNCG C15, TNC C15, TURNO C1, NIVEL C5, CURSO C3, DEPARTAMEN C35, "
                               "NOMBRE C45, CLAVE C4, TLFNO1 C12, CARGO C5, TUTORIA C15, "
                               "TUT_PADRES C20, TUT_ALUM C25")),
         {QStringLiteral("TNCG")}});
    // The shift and level on screen do not narrow the print.
    wwProfesTable->setFilter(CondicionComun() && NoVacio("TNCG"));
    // The lambda fills one scratch row from the teacher the table stands on, so it must not move
    // the table.
    CopiaProfesores(*filas, [&](dbf::Record& fila) {
      const TableDataset& p = *wwProfesTable;
      auto v = [&](const char* c) { return Texto(p, QLatin1String(c)); };
      CopiaCampos(p, fila,
                  {QStringLiteral("DEPARTAMEN"), QStringLiteral("NOMBRE"), QStringLiteral("CLAVE"),
                   QStringLiteral("TLFNO1"), QStringLiteral("CARGO")});
      // TNC is the common start of the groups of one course: T, ESO and 2 give TESO2, and groups A
      // and B then give TNCG TESO2A and TESO2B. With the scratch widths of 1, 5, 3 and 2
      // characters the longest key has 11 and fits in C15.
      const QString tnc = v("TURNOTUT") + v("NIVELTUT") + v("CURSOTUT");
      fila.setValue(QStringLiteral("TNCG"), tnc + v("GRUPOTUT"));
      fila.setValue(QStringLiteral("TNC"), tnc);
      fila.setValue(QStringLiteral("TURNO"), v("TURNOTUT"));
      fila.setValue(QStringLiteral("NIVEL"), v("NIVELTUT"));
      fila.setValue(QStringLiteral("CURSO"), v("CURSOTUT"));
      fila.setValue(QStringLiteral("TUTORIA"),
                    TextoTutoria(v("TURNOTUT"), v("CURSOTUT"), v("NIVELTUT"), v("GRUPOTUT")));
      // The parents' and pupils' hours come from fields of the listing's table and change their
      // names in the scratch table.
      fila.setValue(QStringLiteral("TUT_PADRES"), p.field(QStringLiteral("Aten_Pad"))->value());
      fila.setValue(QStringLiteral("TUT_ALUM"), p.field(QStringLiteral("Aten_Alu"))->value());
    });
    filas.reset();
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PTut.TLP"));
  });
  // Replaces the print's filter with the one for the shift and level on screen and refreshes the
  // count.
  seleccionar();
}

// ---- Atención a padres ----

TInfAtencionPadresForm::TInfAtencionPadresForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("InfAtencionPadresForm"),
                         t("Horario de los profesores para atención a padres y alumnos"),
                         Curso::Siempre) {
  Departamentos = LeeDepartamentos(Principal.Bases);
  DptosBoxEdit = ComboDepartamentos(this, Departamentos, true);
  // Filling the list has selected the first department, so index and text are cleared; the empty
  // text stands for all the teachers.
  DptosBoxEdit->setCurrentIndex(-1);
  DptosBoxEdit->setEditText(QString());
  auto* fila = new QHBoxLayout;
  AnadeEtiquetado(fila, QStringLiteral("Departamento"), DptosBoxEdit);
  Barra->insertLayout(0, fila);
  NumeroLabel = new QLabel(this);
  NumeroLabel->setObjectName(QStringLiteral("NumeroLabel"));
  // There is no count to show until the first selection has been made.
  NumeroLabel->hide();
  Barra->insertWidget(Barra->count() - 3, NumeroLabel);
  // The combo can be typed in, so the form follows its text and not its index. A typed name is
  // looked up at each change.
  connect(DptosBoxEdit, &QComboBox::currentTextChanged, this, [this] {
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  AnadeColumnasTutoria(*wwProfesTable);
  // The two hour columns share this group title, so their own titles need only say whom the hours
  // are for.
  const QString horario = t("Horario de Atención");
  wwProfesDBGrid->setColumns(
      {Columna("CLAVE", 4, t("Cód.")), Columna("NOMBRE", 35, QStringLiteral("Nombre")),
       Columna("DEPARTAMEN", 6, QStringLiteral("Dpto.")), Columna("CARGO", 6, QStringLiteral("Cargo")),
       Columna("tutoria", 10, t("Tutoría")), Columna("Aten_Alu", 15, QStringLiteral("a Alumnos"), horario),
       Columna("Aten_Pad", 15, QStringLiteral("a Padres"), horario)});
  Pie->setText(QStringLiteral("No es posible modificar los datos presentados"));
  resize(820, 560);
  Iniciado = true;
}

Condition TInfAtencionPadresForm::CondicionPropia() const {
  const QString texto = DptosBoxEdit->currentText();
  // A typed text that names no department has no code: it finds the teachers without one.
  if (texto.isEmpty()) return {};
  // The code is looked up by name because typed text may not correspond to the combo's index.
  return Igual("DEPARTAMEN", Departamentos.codigoDe(texto));
}

void TInfAtencionPadresForm::seleccionar() {
  // Hidden first and shown again only if teachers are found, so a failed search does not leave a
  // grid on screen.
  wwProfesDBGrid->hide();
  TListadoProfesores::seleccionar();
  if (MuestraNumero(NumeroLabel, *wwProfesTable))
    wwProfesDBGrid->show();
  else
    ui::showMessage(this, kNoHayEnDpto);
}

// Prints the attention hours of the listed departments whatever the combo says, and without asking
// for a choice first. Each department is filtered in turn and its teachers are added to TempIAte.
void TInfAtencionPadresForm::BotonImprimirClick() {
  static const TablaTemporal tabla{
      QStringLiteral("TempIAte"),
      Campos(QStringLiteral("DPTO C5, DPTO_NOM C35, DEPARTAMEN C35, NOMBRE C45, CARGO C5, "
                            "CLAVE C4, TUTORIA C15, TUT_PADRES C20, TUT_ALUM C20")),
      {QStringLiteral("DPTO_NOM"), QStringLiteral("DPTO")}};
  SinRejilla([&] {
    auto filas = RecreaTabla(Principal.Bases, tabla);
    for (int i = 0; i < Departamentos.codigos.size(); ++i) {
      // A teacher without a department, or with a code missing from the list, is not printed
      // unless that code is among codigos.
      wwProfesTable->setFilter(CondicionComun() && Igual("DEPARTAMEN", Departamentos.codigos[i]));
      CopiaProfesores(*filas, [&](dbf::Record& fila) {
        // Name, post and code are copied as they are; the other six fields of TempIAte are worked
        // out by FilaDepartamento.
        FilaDepartamento(*wwProfesTable, Departamentos.nombres[i],
                         {QStringLiteral("NOMBRE"), QStringLiteral("CARGO"), QStringLiteral("CLAVE")},
                         fila);
      });
    }
    filas.reset();
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PAte.TLP"));
  });
  // Restores the screen's filter directly. Calling seleccionar would also hide and show the grid
  // and could bring up the message about an empty department.
  wwProfesTable->setFilter(CondicionComun() && CondicionPropia());
}

// ---- Reuniones de departamento ----

TInfReunionesDepartamentoForm::TInfReunionesDepartamentoForm(common::ContextoPrincipal& principal,
                                                             QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InfReunionesDepartamentoForm"));
  setWindowTitle(QStringLiteral("Reuniones de Departamento"));
  // A department shows as soon as any teacher, of whatever year, names it.
  QSet<QString> nombrados;
  {
    TableDataset profesores(&Principal.Bases);
    profesores.setDatabaseName(data::kTavDatos);
    profesores.setTableName(QStringLiteral("PROFESOR"));
    profesores.setReadOnly(true);
    profesores.open();
    profesores.forEachRow([&] {
      // Only the codes matter, so repeated departments collapse into one entry of the set.
      nombrados.insert(Texto(profesores, QStringLiteral("DEPARTAMEN")));
      return true;
    });
  }
  {
    // TempIRD is created anew each time the dialog is built. Both tables of this block are closed
    // at its end, before the scratch table is opened for the grid.
    auto filas = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempIRD"), Campos(QStringLiteral("CODIGO C5, DPTO C50, DIA C10, HORA C5")),
         {QStringLiteral("DPTO")}});
    TableDataset dptos(&Principal.Bases);
    dptos.setDatabaseName(data::kTavDatos);
    dptos.setTableName(QStringLiteral("DPTOS"));
    dptos.setTagName(QStringLiteral("DPTO"));
    dptos.setReadOnly(true);
    dptos.open();
    dptos.forEachRow([&] {
      // Acts as the join between the two tables: if teachers name codes 01 and 03, a DPTOS row
      // with code 02 is passed over.
      if (nombrados.contains(Texto(dptos, QStringLiteral("CODIGO")))) {
        dbf::Record fila = filas->blank();
        CopiaCampos(dptos, fila,
                    {QStringLiteral("CODIGO"), QStringLiteral("DPTO"), QStringLiteral("DIA"),
                     QStringLiteral("HORA")});
        filas->append(fila);
      }
      return true;
    });
  }
  // Stays open as long as the dialog, since the grid reads from it; the DPTO tag puts the
  // departments in order of name.
  TablaRD = AbreTemporal(Principal.Bases, QStringLiteral("TempIRD"), QStringLiteral("DPTO"));
  auto* cuerpo = new QVBoxLayout(this);
  DBGrid1 = new ui::DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setDataset(TablaRD.get());
  DBGrid1->setColumns({Columna("DPTO", 50, QStringLiteral("Departamento")),
                       Columna("DIA", 10, t("Día")), Columna("HORA", 5, QStringLiteral("Hora"))});
  cuerpo->addWidget(DBGrid1, 1);
  auto* botones = new QHBoxLayout;
  BotonImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  botones->addStretch();
  botones->addWidget(BotonImprimir);
  botones->addWidget(BotonCerrar);
  cuerpo->addLayout(botones);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TInfReunionesDepartamentoForm::BotonImprimirClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  resize(620, 460);
}

// The member TablaRD goes before the child widgets do, so at that point the grid must no longer
// point to it.
TInfReunionesDepartamentoForm::~TInfReunionesDepartamentoForm() {
  // The grid lets go of the scratch table before the table goes.
  DBGrid1->setDataset(nullptr);
}

// The rows printed are those prepared by the constructor; changes made since in PROFESOR or DPTOS
// do not appear.
void TInfReunionesDepartamentoForm::BotonImprimirClick() {
  TablaRD->disableControls();
  // Enabling the controls sits in a destructor so that it also happens when the report fails with
  // an exception.
  struct Vuelta {
    TableDataset* ds;
    ~Vuelta() { ds->enableControls(); }
  } vuelta{TablaRD.get()};
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PRD.TLP"));
}

}  // namespace tav::staff
