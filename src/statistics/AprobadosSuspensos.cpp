/*
 * Counts passed and failed marks by shift, level, year and subject, split by sex and by repeaters,
 * and shows them as numbers or percentages. Contar drives the work: it checks the choices, creates
 * the scratch table, loads the NOTAS catalogue, has CuentaNotas fill a CuentaAprobados, writes
 * that to the table and opens it in the grid. ColumnasAprobados is the shared layout behind the
 * table's fields, the grid's columns and the printed headings, so its order must agree with the
 * counter indexes. Printing adds a one-row header table and uses the choices kept from the last
 * count.
 */
#include "statistics/AprobadosSuspensos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/Servicios.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using dbf::FieldDef;

namespace {

// The boys' and the girls' fields, painted apart in the grid.
const QColor kColorChicos(255, 248, 223);
const QColor kColorChicas(230, 254, 255);

// Each percentage field, the counter it shows and the counter it is a share of.
struct CampoPorcentaje {
  const char* campo;
  // The share is cuenta out of base, both indexes into the counters of one row.
  Cuenta cuenta, base;
};
// The base is the group the counter belongs to, not always the whole row. With 20 marks, 10 of
// them boys' and 6 of those passed, pH_TOTALES is 10 out of 20 but pH_Aprob is 6 out of 10.
constexpr CampoPorcentaje kPorcentajes[] = {
    {"pAprob", kAprob, kTotales},         {"pSusp", kSusp, kTotales},
    {"pH_TOTALES", kHTotales, kTotales},  {"pH_Aprob", kHAprob, kHTotales},
    {"pH_Susp", kHSusp, kHTotales},       {"pM_TOTALES", kMTotales, kTotales},
    {"pM_Aprob", kMAprob, kMTotales},     {"pM_Susp", kMSusp, kMTotales},
    {"pREPITEN", kRepiten, kTotales},     {"pH_REPITEN", kHRepiten, kRepiten},
    {"pHR_Aprob", kHRAprob, kHRepiten},   {"pHR_Susp", kHRSusp, kHRepiten},
    {"pM_REPITEN", kMRepiten, kRepiten},  {"pMR_Aprob", kMRAprob, kMRepiten},
    {"pMR_Susp", kMRSusp, kMRepiten}};

}  // namespace

// Adds one mark to every counter it belongs to. A boy who repeats and has passed raises seven:
// kTotales, kAprob, kHTotales, kHAprob, kRepiten, kHRepiten and kHRAprob. Without repeating he
// raises only the first four.
void FilaAprobados::Suma(bool aprobado, const QString& sexo, bool repite) {
  // Any value other than "H", an empty one included, is counted with the girls, so the two groups
  // always add up to the total.
  const bool chico = sexo == QLatin1String("H");
  ++cuentas[kTotales];
  ++cuentas[aprobado ? kAprob : kSusp];
  if (chico) {
    ++cuentas[kHTotales];
    ++cuentas[aprobado ? kHAprob : kHSusp];
  } else {
    ++cuentas[kMTotales];
    ++cuentas[aprobado ? kMAprob : kMSusp];
  }
  if (!repite) return;
  ++cuentas[kRepiten];
  if (chico) {
    ++cuentas[kHRepiten];
    ++cuentas[aprobado ? kHRAprob : kHRSusp];
  } else {
    ++cuentas[kMRepiten];
    ++cuentas[aprobado ? kMRAprob : kMRSusp];
  }
}

// The first mark of a code creates its row with all counters at 0. For later marks of that code
// only the counters change; the shift, level, year and subject passed with them are not looked at.
void CuentaAprobados::Cuenta(const QString& codigo, const QString& turno, const QString& nivel,
                             const QString& curso, const QString& asig, bool aprobado,
                             const QString& sexo, bool repite) {
  auto it = Filas_.find(codigo);
  if (it == Filas_.end())
    it = Filas_.emplace(codigo, FilaAprobados{turno, nivel, curso, asig, {}}).first;
  it->second.Suma(aprobado, sexo, repite);
}

// The list is built on the first call and shared afterwards. Its order is a contract: five
// identifying columns, then the counters in the order of their indexes, then the percentages.
// EscribeTablaAprobados puts counter i in field kPrimeraCuenta + i, so moving an entry would put
// numbers under the wrong heading.
const QList<ColumnaAprobados>& ColumnasAprobados() {
  static const QList<ColumnaAprobados> columnas = [] {
    struct C {
      const char *campo, *titulo, *rotulo;
    };
    const C c[] = {
        {"CODIGO", "Turno-Nivel-~Curso-Asig", "Turno-Nivel-Curso-Asig"},
        {"TURNO", "TURNO", "Turno"},
        {"NIVEL", "NIVEL", "Nivel"},
        {"CURSO", "CURSO", "Curso"},
        {"ASIG", "ASIG", "Asig"},
        {"TOTALES", "Total~Alum", "total Alum."},
        {"Aprob", "total~Aprob.", "total Aprob."},
        {"Susp", "total~Susp.", "total Susp."},
        {"H_TOTALES", "total~Homb.", "total homb."},
        {"H_Aprob", "Aprob.~Homb.", "Homb. Aprob."},
        {"H_Susp", "Susp.~Homb.", "Homb. Susp."},
        {"M_TOTALES", "total~Mujer.", "total Mujer."},
        {"M_Aprob", "Aprob.~Mujer.", "Mujer. Aprob."},
        {"M_Susp", "Susp.~Mujer.", "Mujer. Susp."},
        {"REPITEN", "Repi-~ten", "  Repiten"},
        {"H_REPITEN", "Homb.~Rep.", "Homb. Repet."},
        {"HR_Aprob", "H.Rep.~Aprob.", "H.Rep. Aprob"},
        {"HR_Susp", "H.Rep.~Susp.", "H.Rep. Susp."},
        {"M_REPITEN", "Mujer.~Rep.", "Mujer. Repet."},
        {"MR_Aprob", "M.Rep.~Aprob.", "M.Rep. Aprob."},
        {"MR_Susp", "M.Rep.~Susp.", "M.Rep. Susp."},
        {"pAprob", "% total~Aprob.", "%  Aprob."},
        {"pSusp", "% total~Susp.", "%   Susp."},
        {"pH_TOTALES", "% total~Homb.", "% Total Homb."},
        {"pH_Aprob", "% Homb.~Aprob.", "% Homb. Aprob."},
        {"pH_Susp", "% Homb.~Susp.", "% Homb. Susp."},
        {"pM_TOTALES", "% total~Mujer.", "% Total Mujer."},
        {"pM_Aprob", "% Mujer.~Aprob.", "% Mujer. Aprob."},
        {"pM_Susp", "% Mujer.~Susp.", "% Mujer. Susp."},
        {"pREPITEN", "& Re-~piten", "% Repiten"},
        {"pH_REPITEN", "% Homb.~Rep.", "% Homb. Repet."},
        {"pHR_Aprob", "H.Rep.~Aprob.", "% H.Rep. Aprob."},
        {"pHR_Susp", "H.Rep~Susp.", "% H.Rep. Susp."},
        {"pM_REPITEN", "% Mujer.~Rep.", "% Mujer. Repet."},
        {"pMR_Aprob", "M.Rep.~Aprob.", "% M.Rep. Aprob."},
        {"pMR_Susp", "M.Rep~Susp.", "% M.Rep. Susp."}};
    // Widths of the five identifying columns; all the others take 5.
    const int anchos[] = {13, 1, 5, 3, 4};
    QList<ColumnaAprobados> out;
    for (int i = 0; i < kColumnasAprobados; ++i)
      out << ColumnaAprobados{QString::fromLatin1(c[i].campo), QString::fromUtf8(c[i].titulo),
                              QString::fromUtf8(c[i].rotulo), i < 5 ? anchos[i] : 5};
    return out;
  }();
  return columnas;
}

QString TextoPorcentajeAprobados(int cuenta, int base) { return TextoPorcentaje(cuenta, base); }

// The leading P of the percentage fields is dropped, so that both views get the same colours:
// pH_Aprob becomes H_APROB and is painted as H_Aprob is. Totals such as pREPITEN match neither
// group and give an invalid colour, which the grid's style function takes as no change of
// background.
QColor ColorCampoAprobados(const QString& campo) {
  QString c = campo.toUpper();
  if (c.startsWith(QLatin1Char('P'))) c.remove(0, 1);
  if (c.startsWith(QLatin1String("H_")) || c.startsWith(QLatin1String("HR_"))) return kColorChicos;
  if (c.startsWith(QLatin1String("M_")) || c.startsWith(QLatin1String("MR_"))) return kColorChicas;
  return {};
}

// The fields follow ColumnasAprobados, so a position in that list is also a field number. Counters
// are numeric, while percentages are kept as text already formatted. The tag on CODIGO is the
// order in which Contar later opens the table.
void CrearTablaAprobados(const data::Databases& bases, const QString& tabla, int anchoCodigo) {
  QVector<FieldDef> campos{FieldDef::C(QStringLiteral("CODIGO"), anchoCodigo),
                           FieldDef::C(QStringLiteral("TURNO"), 1),
                           FieldDef::C(QStringLiteral("NIVEL"), 5),
                           FieldDef::C(QStringLiteral("CURSO"), 3),
                           FieldDef::C(QStringLiteral("ASIG"), 4)};
  const QList<ColumnaAprobados>& columnas = ColumnasAprobados();
  for (int i = kPrimeraCuenta; i < kPrimerPorcentaje; ++i)
    campos << FieldDef::N(columnas[i].campo, 6);
  for (int i = kPrimerPorcentaje; i < kColumnasAprobados; ++i)
    campos << FieldDef::C(columnas[i].campo, 5);
  data::createScratchTable(bases, data::kTavTerminal, tabla, campos,
                           {dbf::TagDef::on(QStringLiteral("CODIGO"))});
}

void EscribeTablaAprobados(const data::Databases& bases, const QString& tabla,
                           const CuentaAprobados& cuenta) {
  auto t = data::openTable(bases, data::kTavTerminal, tabla, {}, data::Access::Writable);
  for (const auto& [codigo, fila] : cuenta.Filas()) {
    t->append();
    // Fields 0 to 4 are set by position and rely on the order given in CrearTablaAprobados, which
    // must have created the table before.
    t->field(0)->setValue(codigo);
    t->field(1)->setValue(fila.turno);
    t->field(2)->setValue(fila.nivel);
    t->field(3)->setValue(fila.curso);
    t->field(4)->setValue(fila.asig);
    // A counter that stayed at 0 is left blank, as an empty cell.
    for (int i = 0; i < kCuentas; ++i)
      if (fila.cuentas[i] > 0) t->field(kPrimeraCuenta + i)->setValue(fila.cuentas[i]);
    // Percentages are written by field name, so the order of kPorcentajes is free. An empty text
    // leaves the field blank.
    for (const CampoPorcentaje& p : kPorcentajes) {
      const QString texto = TextoPorcentajeAprobados(fila.cuentas[p.cuenta], fila.cuentas[p.base]);
      if (!texto.isEmpty()) t->field(QString::fromLatin1(p.campo))->setValue(texto);
    }
    t->post();
  }
}

// ---- the frame of the forms ----

TAprobadosSuspensosForm::TAprobadosSuspensosForm(common::ContextoPrincipal& principal,
                                                 FormaAprobados forma, QWidget* parent)
    : QDialog(parent), Principal(principal), Forma(std::move(forma)) {
  setObjectName(Forma.clase);
  setWindowTitle(Forma.titulo);
  setModal(true);

  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFocusPolicy(Qt::StrongFocus);
  Seleccion = new QHBoxLayout(Panel4);
  Seleccion->setContentsMargins(0, 0, 0, 0);
  ComboBoxNiveles = common::ListaDesplegable(QStringLiteral("ComboBoxNiveles"), Panel4);
  ComboBoxEvaluaciones = common::ListaDesplegable(QStringLiteral("ComboBoxEvaluaciones"), Panel4);
  ComboBoxEvaluaciones->setMinimumWidth(180);
  common::AnadeRotulado(Seleccion, QStringLiteral("Nivel"), ComboBoxNiveles);
  common::AnadeRotulado(Seleccion, QStringLiteral("Evaluación"), ComboBoxEvaluaciones);
  Seleccion->addStretch();

  auto* botones = new QHBoxLayout;
  BotonContar = common::Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                      QStringLiteral("Efectuar los cálculos"), this);
  BotonCommutar = common::Boton(QStringLiteral("BotonCommutar"), QStringLiteral("&Porcentajes"),
                        QStringLiteral("Commutar entre datos absolutos y relativos"), this);
  BotonImprimir = common::Boton(QStringLiteral("BotonImprimir"), QStringLiteral("Imprimir"),
                        QStringLiteral("imprimir estadísticas"), this);
  BotonSalir = common::Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                     QStringLiteral("salir"), this);
  for (QPushButton* b : {BotonContar, BotonCommutar, BotonImprimir}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonSalir);

  const common::PanelRecuentos resultados = common::CreaPanelRecuentos(this, true);
  Panel1 = resultados.Panel1;
  GrupoLabel = resultados.GrupoLabel;
  TipoLabel = resultados.TipoLabel;
  RecuentosDBGrid = resultados.RecuentosDBGrid;
  RecuentosDBGrid->setCellStyle([](const ui::GridRow&, const ui::GridColumn& c,
                                   ui::CellStyle& s) {
    // The colour depends on the field alone, so the style holds for whichever set of columns is on
    // show.
    const QColor color = ColorCampoAprobados(c.field);
    if (color.isValid()) s.background = color;
  });

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Panel4);
  capas->addLayout(botones);
  capas->addWidget(Panel1, 1);
  resize(980, 560);

  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TAprobadosSuspensosForm::ComboBoxNivelesChange);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &TAprobadosSuspensosForm::BotonContarClick);
  ui::connectGuarded(BotonCommutar, &QPushButton::clicked, this,
                     &TAprobadosSuspensosForm::BotonCommutarClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TAprobadosSuspensosForm::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);

  // A failure to read the levels is dealt with by the guard, and the dialog still gets built, with
  // an empty list.
  ui::guarded(this, [this] {
    ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
    // Filling an empty combo box makes Qt select its first entry. This undoes it, so that the user
    // has to choose a level.
    ComboBoxNiveles->setCurrentIndex(-1);
  });
  OcultaResultado();
}

// The grid holds a plain pointer to the table. As a child widget it is destroyed after this form's
// own members, so it must let go of the table first.
TAprobadosSuspensosForm::~TAprobadosSuspensosForm() { RecuentosDBGrid->setDataset(nullptr); }

void TAprobadosSuspensosForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void TAprobadosSuspensosForm::FormActivate() { Panel4->setFocus(); }

// Switching the view and printing make sense only with a result on show, so both buttons go off
// here and come back at the end of a successful Contar.
void TAprobadosSuspensosForm::OcultaResultado() {
  Panel1->hide();
  GrupoLabel->hide();
  TipoLabel->hide();
  BotonCommutar->setEnabled(false);
  BotonImprimir->setEnabled(false);
}

void TAprobadosSuspensosForm::ComboBoxNivelesChange() {
  const QStringList descripciones =
      Descripciones(EvaluacionesDeNivel(Principal.Bases, ComboBoxNiveles->currentText()));
  // Read before the list is cleared, so that the evaluation stays selected if the new level has
  // one with the same description. Otherwise indexOf gives -1 and nothing is selected.
  const QString actual = ComboBoxEvaluaciones->currentText();
  ComboBoxEvaluaciones->clear();
  ComboBoxEvaluaciones->addItems(descripciones);
  ComboBoxEvaluaciones->setCurrentIndex(descripciones.indexOf(actual));
}

void TAprobadosSuspensosForm::BotonContarClick() {
  common::EjecutarEnEspera(Principal,
                           [this](common::TWaitForm& espera) { Contar(espera.Progreso()); });
}

// Loads the whole catalogue into memory, so that looking up a mark while counting needs no access
// to the table. It is read afresh for each count, which picks up changes made in between.
void TAprobadosSuspensosForm::LeeNotas() {
  Notas_.clear();
  const auto notas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("NOTAS"));
  data::Field* clave = notas->field(QStringLiteral("NIVTIPCLAV"));
  data::Field* aprobada = notas->field(QStringLiteral("APROBADA"));
  notas->forEachRow([&] {
    Notas_.insert(clave->asString().trimmed(), aprobada->asBoolean());
    return true;
  });
}

// There are three answers: "S" for a pass, "N" for a fail and empty for a mark that NOTAS does not
// have. The key is trimmed here as it is when loaded, so padding does not prevent a match.
QString TAprobadosSuspensosForm::MiraSiEstaAprobada(const QString& clave) const {
  const auto it = Notas_.constFind(clave.trimmed());
  if (it == Notas_.cend()) return {};
  return *it ? QStringLiteral("S") : QStringLiteral("N");
}

void TAprobadosSuspensosForm::Contar(const common::Avance& avance) {
  if (avance) avance({}, 0, 0);
  // Cut to 5 characters, the width of the NIVEL field.
  const QString nivel = ComboBoxNiveles->currentText().left(5);
  const QString evaluacion = ComboBoxEvaluaciones->currentText();
  const auto clave = BuscaClaveEvaluacion(Principal.Bases, nivel, evaluacion);
  // An empty description is "Datos incompletos", said just below.
  if (clave.nivelSinEvaluaciones || (!clave.clave && !evaluacion.isEmpty()))
    ui::showMessage(this, kEvaluacionNoDefinida);
  // Never the key of a count before: without one the count stops.
  ClaveEvaluacion_ = clave.clave.value_or(QString());
  if ((PideEleccion() && Eleccion().isEmpty()) || nivel.isEmpty() || evaluacion.isEmpty()) {
    ui::showMessage(this, kDatosIncompletos);
    return;
  }
  // The choices are complete but no key was found, which has been said above. The earlier result
  // is hidden, as it does not belong to these choices.
  if (!clave.clave) {
    OcultaResultado();
    return;
  }
  // A stop here, like the one for incomplete data, leaves the earlier result on show.
  if (!Prepara(nivel)) return;
  OcultaResultado();
  // The grid lets go of the table before it is closed, and it is closed before the scratch table
  // is created again under the same name.
  RecuentosDBGrid->setDataset(nullptr);
  Tabla_.reset();
  // From here a failure leaves the result hidden, nothing half-counted on show, and the form
  // open for another count; the error goes on to the handler's guard, which shows it.
  try {
    CrearTablaAprobados(Principal.Bases, Forma.tabla, Forma.anchoCodigo);
    // Must come before CuentaNotas, as MiraSiEstaAprobada answers only from what is loaded here.
    LeeNotas();
    CuentaAprobados cuenta;
    {
      // The hourglass lasts for this block only, so the ordinary cursor is back before the closing
      // message.
      const ui::HourglassCursor reloj;
      CuentaNotas(nivel, cuenta, avance);
      EscribeTablaAprobados(Principal.Bases, Forma.tabla, cuenta);
    }
    const QString aviso = AvisoFinal();
    if (!aviso.isEmpty()) ui::showMessage(this, aviso);
    Tabla_ =
        data::openTable(Principal.Bases, data::kTavTerminal, Forma.tabla, QStringLiteral("CODIGO"));
  } catch (...) {
    RecuentosDBGrid->setDataset(nullptr);
    Tabla_.reset();
    throw;
  }
  // The header row printed later is that of this count, whatever the panel shows by then.
  EleccionContada_ = Eleccion();
  EvaluacionContada_ = evaluacion;
  RecuentosDBGrid->setDataset(Tabla_.get());
  // Each count starts in the view of plain numbers, even if percentages were on show before.
  Porcentajes_ = false;
  MuestraColumnas();
  RecuentosDBGrid->setFixedColumns(1);
  GrupoLabel->setText(QStringLiteral("nº de Suspensos por asignaturas y grupos"));
  TipoLabel->clear();
  BotonCommutar->setText(QStringLiteral("&Porcentajes"));
  Panel1->show();
  GrupoLabel->show();
  TipoLabel->show();
  BotonCommutar->setEnabled(true);
  BotonImprimir->setEnabled(true);
}

void TAprobadosSuspensosForm::MuestraColumnas() {
  const QList<ColumnaAprobados>& columnas = ColumnasAprobados();
  QList<ui::GridColumn> visibles;
  for (int i = 0; i < kColumnasAprobados; ++i) {
    const bool porcentaje = i >= kPrimerPorcentaje;
    // The code column is in both views and the other four identifying columns in neither. With
    // Porcentajes_ false, TOTALES is kept and pAprob skipped; with it true, the reverse.
    if (i != 0 && (i < kPrimeraCuenta || porcentaje != Porcentajes_)) continue;
    ui::GridColumn c;
    c.field = columnas[i].campo;
    c.title = columnas[i].titulo;
    c.width = columnas[i].ancho;
    c.readOnly = true;
    if (porcentaje) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    visibles << c;
  }
  RecuentosDBGrid->setColumns(visibles);
}

void TAprobadosSuspensosForm::BotonCommutarClick() {
  // Repainting is held back until the new columns are set, so that the change is drawn in one go.
  RecuentosDBGrid->setUpdatesEnabled(false);
  Porcentajes_ = !Porcentajes_;
  // The button names the view that the next click will bring, not the one on show.
  BotonCommutar->setText(Porcentajes_ ? QStringLiteral("Números") : QStringLiteral("&Porcentajes"));
  GrupoLabel->setText(Porcentajes_ ? Forma.rotuloPorcentajes : Forma.rotuloNumeros);
  TipoLabel->clear();
  MuestraColumnas();
  RecuentosDBGrid->setUpdatesEnabled(true);
}

// Writes a single row with the choice, the evaluation and the heading of every column, C0 onwards,
// whichever view is on show. The view only decides which template is launched.
void TAprobadosSuspensosForm::BotonImprimirClick() {
  QVector<FieldDef> campos{FieldDef::C(Forma.campoEleccion, Forma.anchoEleccion),
                           FieldDef::C(QStringLiteral("EVAL"), 25)};
  for (int i = 0; i < kColumnasAprobados; ++i) campos << FieldDef::C(QStringLiteral("C%1").arg(i), 15);
  data::createScratchTable(Principal.Bases, data::kTavTerminal, Forma.cabecera, campos);
  {
    auto t = data::openTable(Principal.Bases, data::kTavTerminal, Forma.cabecera, {},
                             data::Access::Writable);
    t->append();
    // Texts longer than their field are cut to it without a word.
    auto pon = [&](int campo, const QString& texto) {
      t->field(campo)->setValue(texto.left(t->field(campo)->displayWidth()));
    };
    pon(0, EleccionContada_);
    pon(1, EvaluacionContada_);
    const QList<ColumnaAprobados>& columnas = ColumnasAprobados();
    // Headings start at field 2, after the choice and the evaluation. The first,
    // "Turno-Nivel-Curso-Asig", is longer than its 15 characters and is stored as
    // "Turno-Nivel-Cur".
    for (int i = 0; i < kColumnasAprobados; ++i) pon(2 + i, columnas[i].rotulo);
    t->post();
  }
  // By now the block above has ended and released the header table, with its row posted.
  Principal.Servicios().LanzarInforme(Porcentajes_ ? Forma.plantillaPorc : Forma.plantilla);
}

}  // namespace tav::statistics
