#include "statistics/TEstEva8Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/DocIni.h"
#include "common/Servicios.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using dbf::FieldDef;
using dbf::TagDef;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString texto(const data::TableDataset& ds, const char* campo) {
  QString v = ds.field(QLatin1String(campo))->asString();
  while (v.endsWith(QLatin1Char(' '))) v.chop(1);
  return v;
}

const QColor kColorPromocion(255, 248, 223);
const QColor kColorNoPromocion(230, 254, 255);

ui::GridColumn columna(const char* campo, int ancho, const char* titulo) {
  return {.field = QLatin1String(campo), .title = u(titulo), .width = ancho,
          .alignment = Qt::AlignCenter};
}

QVector<FieldDef> contadores(const QStringList& nombres) {
  QVector<FieldDef> out;
  for (const QString& n : nombres) out.append(Contador(n));
  return out;
}

// How one grade counts among the pupil's subjects.
enum class Resultado { Aprobada, Suspensa, Ignorada };

// Failed and passed subjects among a pupil's grades of one evaluation.
struct Balance {
  int suspensas = 0, aprobadas = 0;
};

template <class F>
Balance balance(const QList<FilaNota>& notas, F clasifica) {
  Balance b;
  for (const FilaNota& n : notas) {
    const Resultado r = clasifica(n.nota);
    if (r == Resultado::Suspensa) ++b.suspensas;
    if (r == Resultado::Aprobada) ++b.aprobadas;
  }
  return b;
}

Resultado porFlag(std::optional<bool> aprobada, Resultado siFalta) {
  if (!aprobada) return siFalta;
  return *aprobada ? Resultado::Aprobada : Resultado::Suspensa;
}

// The caption of a Bachillerato row: CODIGO: SUBMODAL of its MODAL row, or MODALIDAD when it has
// no sub-modality; the key itself when MODAL has no row for it.
QString NombreModalidad(data::TableDataset& modal, const QString& nivCurOpc) {
  if (!modal.findKey(nivCurOpc)) return nivCurOpc;
  const QString sub = texto(modal, "SUBMODAL");
  return sub.isEmpty() ? texto(modal, "MODALIDAD") : texto(modal, "CODIGO") + QStringLiteral(": ") + sub;
}

}  // namespace

TEstEva8Form::TEstEva8Form(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("EstEva8Form"));
  setWindowTitle(u("Resultados Académicos por Niveles"));
  setModal(true);
  setProperty("helpContext", 20900);  // the topic of every evaluation statistic

  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFocusPolicy(Qt::StrongFocus);
  auto* arriba = new QHBoxLayout(Panel4);
  ComboBoxNiveles = common::ListaDesplegable(QStringLiteral("ComboBoxNiveles"), Panel4);
  common::AnadeRotulado(arriba, QStringLiteral("Nivel"), ComboBoxNiveles);
  BotonContar = common::Boton(QStringLiteral("BotonContar"), QStringLiteral("C&alcular"),
                              u("Efectuar los cálculos"), Panel4);
  BotonAmbos = common::Boton(QStringLiteral("BotonAmbos"), QStringLiteral("Ambos"),
                             QStringLiteral("mostrar datos sin diferenciar sexo"), Panel4);
  BotonHombres = common::Boton(QStringLiteral("BotonHombres"), QStringLiteral("Hombres"),
                               QStringLiteral("mostrar datos del colectivo masculino"), Panel4);
  BotonMujeres = common::Boton(QStringLiteral("BotonMujeres"), QStringLiteral("Mujeres"),
                               QStringLiteral("mostrar datos del colectivo femenino"), Panel4);
  BotonImprimir = common::Boton(QStringLiteral("BotonImprimir"), QStringLiteral("Imprimir"),
                                u("imprimir estadísticas"), Panel4);
  BotonSalir = common::Boton(QStringLiteral("BotonSalir"), QStringLiteral("Salir"),
                             QStringLiteral("salir"), Panel4);
  for (QPushButton* b : {BotonContar, BotonAmbos, BotonHombres, BotonMujeres, BotonImprimir})
    arriba->addWidget(b, 0, Qt::AlignBottom);
  arriba->addStretch();
  arriba->addWidget(BotonSalir, 0, Qt::AlignBottom);
  Label1 = new QLabel(u("Salvo en ESO, para que los cálculos sean completos debe haberse "
                        "realizado la Evaluació Final Extraordinaria"),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);

  const common::PanelRecuentos resultado = common::CreaPanelRecuentos(this, true);
  Panel1 = resultado.Panel1;
  GrupoLabel = resultado.GrupoLabel;
  TipoLabel = resultado.TipoLabel;
  RecuentosDbGrid1 = resultado.RecuentosDBGrid;
  RecuentosDbGrid1->setObjectName(QStringLiteral("RecuentosDbGrid1"));
  RecuentosDbGrid2 = new ui::DbGrid(Panel1);
  RecuentosDbGrid2->setObjectName(QStringLiteral("RecuentosDbGrid2"));
  RecuentosDbGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RecuentosDbGrid3 = new ui::DbGrid(Panel1);
  RecuentosDbGrid3->setObjectName(QStringLiteral("RecuentosDbGrid3"));
  resultado.Capa->addWidget(RecuentosDbGrid2);
  resultado.Capa->addWidget(RecuentosDbGrid3);
  // The user may correct the counts of grids 1 and 3 before printing.
  for (ui::DbGrid* g : {RecuentosDbGrid1, RecuentosDbGrid3})
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
  RecuentosDbGrid1->setCellStyle(&TEstEva8Form::RecuentosDbGrid1CalcCellColors);
  RecuentosDbGrid3->setCellStyle(&TEstEva8Form::RecuentosDbGrid1CalcCellColors);
  RecuentosDbGrid2->setCellStyle(&TEstEva8Form::RecuentosDbGrid2CalcCellColors);

  auto* capas = new QVBoxLayout(this);
  capas->addWidget(Panel4);
  capas->addWidget(Label1);
  capas->addWidget(Panel1, 1);
  resize(980, 560);

  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TEstEva8Form::BotonContarClick);
  ui::connectGuarded(BotonAmbos, &QPushButton::clicked, this, &TEstEva8Form::BotonAmbosClick);
  ui::connectGuarded(BotonHombres, &QPushButton::clicked, this,
                     &TEstEva8Form::BotonHombresClick);
  ui::connectGuarded(BotonMujeres, &QPushButton::clicked, this,
                     &TEstEva8Form::BotonMujeresClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TEstEva8Form::BotonImprimirClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  ui::guarded(this, [this] { FormCreate(); });
}

TEstEva8Form::~TEstEva8Form() {
  for (ui::DbGrid* g : {RecuentosDbGrid1, RecuentosDbGrid2, RecuentosDbGrid3})
    g->setDataset(nullptr);
}

void TEstEva8Form::FormCreate() {
  // The codes of the kinds, with the defaults this statistic has always used (the same as the
  // certificates'), each kept to 50 characters.
  const common::DocIni doc(Principal.PathDatos);
  const auto lee = [&](common::Estudio e) {
    return doc.estudios(e, common::LectorEstudios::Certificados).left(50);
  };
  ESO = lee(common::Estudio::ESO);
  BachCN = lee(common::Estudio::BachCN);
  BachCS = lee(common::Estudio::BachCS);
  BachAR = lee(common::Estudio::BachAR);
  BachTE = lee(common::Estudio::BachTE);
  COU = lee(common::Estudio::COU);
  ComboBoxNiveles->addItems(ListaNiveles(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);
  for (QPushButton* b : {BotonImprimir, BotonAmbos, BotonHombres, BotonMujeres})
    b->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(TipoLabel), static_cast<QWidget*>(GrupoLabel), Panel1})
    w->hide();
}

void TEstEva8Form::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) Panel4->setFocus();
}

TEstEva8Form::Tipo TEstEva8Form::TipoDe(const QString& nivel) const {
  if (nivel == ESO) return Tipo::ESO;
  for (const QString* b : {&BachCN, &BachCS, &BachTE, &BachAR})
    if (nivel == *b) return Tipo::Bachillerato;
  return Tipo::Resto;
}

data::TableDataset* TEstEva8Form::TablaDe(Tipo tipo) const {
  switch (tipo) {
    case Tipo::ESO: return TablaE8E_.get();
    case Tipo::Bachillerato: return TablaE8B_.get();
    case Tipo::Resto: break;
  }
  return TablaE8R_.get();
}

ui::DbGrid* TEstEva8Form::GridDe(Tipo tipo) const {
  switch (tipo) {
    case Tipo::ESO: return RecuentosDbGrid1;
    case Tipo::Bachillerato: return RecuentosDbGrid2;
    case Tipo::Resto: break;
  }
  return RecuentosDbGrid3;
}

void TEstEva8Form::BotonContarClick() {
  for (QPushButton* b : {BotonImprimir, BotonAmbos, BotonHombres, BotonMujeres})
    b->setEnabled(false);
  const Tipo tipo = TipoDe(ComboBoxNiveles->currentText());
  common::EjecutarEnEspera(Principal, [this, tipo](common::TWaitForm& espera) {
    switch (tipo) {
      case Tipo::ESO: ContarESO(espera.Progreso()); break;
      case Tipo::Bachillerato: ContarBAC(espera.Progreso()); break;
      case Tipo::Resto: ContarRESTO(espera.Progreso()); break;
    }
  });
  BotonAmbosClick();
}

void TEstEva8Form::ContarESO(const common::Avance& avance) { Contar(Tipo::ESO, avance); }
void TEstEva8Form::ContarBAC(const common::Avance& avance) { Contar(Tipo::Bachillerato, avance); }
void TEstEva8Form::ContarRESTO(const common::Avance& avance) { Contar(Tipo::Resto, avance); }

void TEstEva8Form::CierraTablas() {
  for (Tipo t : {Tipo::ESO, Tipo::Bachillerato, Tipo::Resto}) GridDe(t)->setDataset(nullptr);
  TablaE8E_.reset();
  TablaE8B_.reset();
  TablaE8R_.reset();
}

void TEstEva8Form::Contar(Tipo tipo, const common::Avance& avance) {
  if (avance) avance({}, 0, 0);
  const QString nivel = ComboBoxNiveles->currentText();
  if (nivel.isEmpty()) {
    ui::showMessage(this, kDatosIncompletos);
    return;
  }
  CierraTablas();
  for (QWidget* w : {static_cast<QWidget*>(RecuentosDbGrid1),
                     static_cast<QWidget*>(RecuentosDbGrid2),
                     static_cast<QWidget*>(RecuentosDbGrid3), static_cast<QWidget*>(TipoLabel),
                     static_cast<QWidget*>(GrupoLabel), Panel1})
    w->hide();
  BotonImprimir->setEnabled(false);
  const EvaluacionesFinales eval = LeeEvaluacionesFinales(Principal.Bases, nivel);
  if (!eval.definidas)
    ui::showMessage(this, u("ERROR: El Nivel no tiene definidas Evaluaciones"));
  if (eval.ordinaria.isEmpty()) {
    ui::showMessage(this, u("El Nivel no tiene definida la Evaluación Final Ordinaria"));
    return;
  }

  {
    const ui::HourglassCursor reloj;
    const CodigosNota escala = CodigosNota::Lee(Principal.Bases, nivel);
    LectorNotas notas(Principal.Bases);
    const bool esCOU = nivel == COU;
    // ESO reads the promotion decisions, Bachillerato the names of the modalities.
    std::unique_ptr<data::TableDataset> alumobs, modal;
    if (tipo == Tipo::ESO)
      alumobs.reset(data::TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos,
                                               QStringLiteral("ALUMOBS"),
                                               QStringLiteral("EXPEDEVAL"), {.readOnly = true}));
    if (tipo == Tipo::Bachillerato)
      modal.reset(data::TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos,
                                             QStringLiteral("MODAL"), QStringLiteral("NIVCUROPC"),
                                             {.readOnly = true}));
    const auto clasifica = [&](const QString& nota) {
      switch (tipo) {
        case Tipo::ESO:
          // The code looked up among the scale's NIVTIPCLAV values (NIVTIP + CLAVE as the
          // set-up stores them), which is the code among the level's own: unknown codes and
          // blanks are ignored.
          if (nota.isEmpty()) return Resultado::Ignorada;
          return porFlag(Aprueba(escala, nota), Resultado::Ignorada);
        case Tipo::Bachillerato:
          // A code the scale does not hold is no pass: it counts as failed, as outside
          // Bachillerato, so that the pupil's September grades decide.
          if (nota.isEmpty()) return Resultado::Ignorada;
          return porFlag(Aprueba(escala, nota), Resultado::Suspensa);
        case Tipo::Resto: break;
      }
      return porFlag(Aprueba(escala, nota), Resultado::Suspensa);
    };

    TablaContadores filas;
    RecorreAlumnosNivel(Principal.Bases, nivel, avance, [&](const AlumnoSeleccionado& a) {
      const QList<FilaNota> junio = NotasFinales(notas, a.exped, eval.ordinaria);
      if (junio.isEmpty()) return;
      const Balance j = balance(junio, clasifica);
      QStringList suma;
      if (tipo == Tipo::ESO) {
        QString promo;
        if (alumobs->findKey(common::Clipper::PadR(a.exped, 6) + eval.ordinaria))
          promo = texto(*alumobs, "PROMO").trimmed();
        if (promo == QLatin1String("S") || promo == QLatin1String("L")) {
          suma << QStringLiteral("PROMOCIO");
          if (j.suspensas == 0 && j.aprobadas > 0) suma << QStringLiteral("SUSP_0");
          if (j.suspensas >= 1 && j.suspensas <= 3)
            suma << QStringLiteral("SUSP_%1").arg(j.suspensas);
          if (j.suspensas >= 4) suma << QStringLiteral("SUSP_4MAS");
        } else {
          suma << QStringLiteral("TOTAL");
          if (promo == QLatin1String("N")) suma << QStringLiteral("REP_SIN_D");
          if (promo == QLatin1String("D")) suma << QStringLiteral("DIVERSIF");
          if (promo == QLatin1String("G")) suma << QStringLiteral("GSOCIAL");
        }
      } else {
        Balance s;
        if (j.suspensas > 0)
          s = balance(NotasFinales(notas, a.exped, eval.extraordinaria), clasifica);
        const bool bach = tipo == Tipo::Bachillerato;
        if (j.suspensas == 0 && j.aprobadas > 0) {
          suma << QStringLiteral("APROB_JUN") << QStringLiteral("APROB_TOT")
               << QStringLiteral("PROMOCIO");
        } else if (s.suspensas == 0 && s.aprobadas > 0) {
          suma << QStringLiteral("APROB_SEP") << QStringLiteral("APROB_TOT")
               << QStringLiteral("PROMOCIO");
        } else if (s.suspensas == 1 || s.suspensas == 2) {
          suma << QStringLiteral("SUSP_%1").arg(s.suspensas) << QStringLiteral("SUSP_TOT");
          if (bach || !esCOU) suma << QStringLiteral("PROMOCIO");
        } else if (s.suspensas == 3) {
          suma << (bach ? QStringLiteral("SUSP_3") : QStringLiteral("SUSP_3MAS"))
               << QStringLiteral("SUSP_TOT");
        } else if (s.suspensas >= 4) {
          suma << (bach ? QStringLiteral("SUSP_4MAS") : QStringLiteral("SUSP_3MAS"))
               << QStringLiteral("SUSP_TOT");
        }
      }

      // The row of the pupil's sex, then the row of both, each made when first reached.
      const QString base = tipo == Tipo::ESO ? nivel + a.curso : nivel + a.curso + a.opcion;
      const QString rotuloSexo =
          a.sexo == QLatin1String("H") ? QStringLiteral("hombres") : QStringLiteral("mujeres");
      const std::pair<QString, QString> destinos[] = {{a.sexo, rotuloSexo},
                                                      {QStringLiteral("A"), QStringLiteral("ambos")}};
      for (const auto& [codigo, rotulo] : destinos) {
        FilaContadores& f = filas.Fila(base + codigo, [&](FilaContadores& nueva) {
          nueva.campos = {{QStringLiteral("NIVEL"), nivel},
                          {QStringLiteral("CURSO"), a.curso},
                          {QStringLiteral("SEXO"), rotulo}};
          const QString clave = base + codigo;
          switch (tipo) {
            case Tipo::ESO:
              nueva.campos.insert({{QStringLiteral("VIRTUAL"), QStringLiteral("LOGSE")},
                                   {QStringLiteral("NIVCUR"), base},
                                   {QStringLiteral("NIVCURSEX"), clave}});
              break;
            case Tipo::Bachillerato:
              nueva.campos.insert({{QStringLiteral("DESCRIPC"), NombreModalidad(*modal, base)},
                                   {QStringLiteral("NIVOPCCUR"), base},
                                   {QStringLiteral("NIVOPCCURX"), clave},
                                   {QStringLiteral("TURNO"), a.turno}});
              break;
            case Tipo::Resto:
              nueva.campos.insert({{QStringLiteral("OPCION"), a.opcion},
                                   {QStringLiteral("NIVCUROPC"), base},
                                   {QStringLiteral("NIVCUROPCX"), clave},
                                   {QStringLiteral("TURNO"), a.turno}});
              break;
          }
        });
        f.suma(QStringLiteral("MATRICUL"));
        for (const QString& c : suma) f.suma(c);
      }
    });
    switch (tipo) {
      case Tipo::ESO: CrearTablaTempE8E(filas); break;
      case Tipo::Bachillerato: CrearTablaTempE8B(filas); break;
      case Tipo::Resto: CrearTablaTempE8R(filas); break;
    }
  }

  GrupoLabel->setText(u("Resultados Académicos Finales"));
  TipoLabel->clear();
  for (QWidget* w : {static_cast<QWidget*>(GrupoLabel), static_cast<QWidget*>(TipoLabel), Panel1})
    w->show();
  struct Vista {
    std::unique_ptr<data::TableDataset>* tabla;
    const char* nombre;
    const char* tag;
    QList<ui::GridColumn> columnas;
  };
  Vista v{};
  switch (tipo) {
    case Tipo::ESO:
      v = {&TablaE8E_, "TempE8E", "NIVCURSEX",
           {columna("NIVEL", 6, "Nivel"), columna("CURSO", 4, "Curso"),
            columna("SEXO", 7, "Sexo"), columna("MATRICUL", 6, "Matri-~culados"),
            columna("SUSP_0", 5, "Prom.~0 sus."), columna("SUSP_1", 5, "Prom.~1 sus."),
            columna("SUSP_2", 5, "Prom.~2 sus."), columna("SUSP_3", 5, "Prom.~3 sus."),
            columna("SUSP_4MAS", 5, "Prom.~4 o más"),
            columna("PROMOCIO", 6, "Promo-~cionan"),
            columna("REP_SIN_D", 6, "repite sin~Diversif"),
            columna("DIVERSIF", 6, "repite en~Diversif."),
            columna("GSOCIAL", 6, "se integra~G.Social"), columna("TOTAL", 6, "No~Prom.")}};
      break;
    case Tipo::Bachillerato:
      v = {&TablaE8B_, "TempE8B", "NIVOPCCURX",
           {columna("DESCRIPC", 40, "Modalidad"), columna("CURSO", 4, "Curso"),
            columna("SEXO", 7, "Sexo"), columna("MATRICUL", 5, "Matri-~culados"),
            columna("APROB_JUN", 5, "Aprob.~Junio"), columna("APROB_SEP", 5, "Aprob.~Sept."),
            columna("APROB_TOT", 5, "total~Aprob."), columna("SUSP_1", 5, "1~susp."),
            columna("SUSP_2", 5, "2~Susp."), columna("SUSP_3", 5, "3~susp."),
            columna("SUSP_4MAS", 5, "4 o más~susp."),
            columna("SUSP_TOT", 6, "total~Susp.")}};
      break;
    case Tipo::Resto:
      v = {&TablaE8R_, "TempE8R", "NIVCUROPC",
           {columna("TURNO", 1, "Turno"), columna("NIVEL", 7, "Nivel"),
            columna("CURSO", 5, "Cur."), columna("OPCION", 1, "Opc."),
            columna("SEXO", 7, "Sexo"), columna("MATRICUL", 8, "Matri-~culados"),
            columna("APROB_JUN", 8, "Aprob.~Junio"), columna("APROB_SEP", 5, "Aprob.~Sept."),
            columna("APROB_TOT", 5, "total~Aprob."), columna("SUSP_1", 5, "1 susp.~Sept"),
            columna("SUSP_2", 5, "2 susp.~Sept."),
            columna("SUSP_3MAS", 5, "3 o más~Susp. Sept."),
            columna("SUSP_TOT", 5, "total~Susp. Sept.")}};
      break;
  }
  // Grids 1 and 3 let the user correct a count before printing; grid 2 does not.
  for (ui::GridColumn& c : v.columnas) c.readOnly = tipo == Tipo::Bachillerato;
  v.tabla->reset(data::TableDataset::openOn(&Principal.Bases, nullptr, Principal.PathTerminal,
                                            QLatin1String(v.nombre), QLatin1String(v.tag),
                                            {.readOnly = tipo == Tipo::Bachillerato}));
  ui::DbGrid* grid = GridDe(tipo);
  grid->setDataset(v.tabla->get());
  // The rows of both sexes are the ones shown first and corrected as they stand: a corrected
  // cell is only marked.
  if (tipo != Tipo::Bachillerato)
    common::PermiteCorregirRecuento(grid, v.tabla->get(), {},
                                    &TEstEva8Form::RecuentosDbGrid1CalcCellColors);
  grid->setColumns(v.columnas);
  grid->setFixedColumns(2);
  grid->show();
  BotonImprimir->setEnabled(true);
  BotonAmbos->setEnabled(false);
  BotonHombres->setEnabled(true);
  BotonMujeres->setEnabled(true);
}

void TEstEva8Form::CrearTablaTempE8E(const TablaContadores& filas) {
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("VIRTUAL"), 5), FieldDef::C(QStringLiteral("NIVEL"), 5),
      FieldDef::C(QStringLiteral("DESCRIPC"), 40), FieldDef::C(QStringLiteral("CURSO"), 3),
      FieldDef::C(QStringLiteral("NIVCUR"), 8), FieldDef::C(QStringLiteral("NIVCURSEX"), 9)};
  campos += contadores({"MATRICUL", "SUSP_0", "SUSP_1", "SUSP_2", "SUSP_3", "SUSP_4MAS",
                        "PROMOCIO", "REP_SIN_D", "DIVERSIF", "GSOCIAL", "TOTAL"});
  campos.append(FieldDef::C(QStringLiteral("SEXO"), 7));
  filas.Escribe(Principal, QStringLiteral("TempE8E"), campos, TagsDeCampos({"NIVCUR", "NIVCURSEX"}));
}

void TEstEva8Form::CrearTablaTempE8B(const TablaContadores& filas) {
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("NIVEL"), 5),     FieldDef::C(QStringLiteral("DESCRIPC"), 40),
      FieldDef::C(QStringLiteral("CURSO"), 3),     FieldDef::C(QStringLiteral("NIVCUR"), 8),
      FieldDef::C(QStringLiteral("NIVOPCCUR"), 9), FieldDef::C(QStringLiteral("NIVOPCCURX"), 10),
      FieldDef::C(QStringLiteral("TURNO"), 1)};
  campos += contadores({"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                        "SUSP_3", "SUSP_4MAS", "SUSP_TOT", "PROMOCIO"});
  campos.append(FieldDef::C(QStringLiteral("SEXO"), 7));
  filas.Escribe(Principal, QStringLiteral("TempE8B"), campos, TagsDeCampos({"NIVOPCCUR", "NIVOPCCURX"}));
}

void TEstEva8Form::CrearTablaTempE8R(const TablaContadores& filas) {
  QVector<FieldDef> campos = {
      FieldDef::C(QStringLiteral("NIVEL"), 5),     FieldDef::C(QStringLiteral("DESCRIPC"), 40),
      FieldDef::C(QStringLiteral("CURSO"), 3),     FieldDef::C(QStringLiteral("OPCION"), 1),
      FieldDef::C(QStringLiteral("NIVCUROPC"), 9), FieldDef::C(QStringLiteral("NIVCUROPCX"), 10),
      FieldDef::C(QStringLiteral("TURNO"), 1)};
  campos += contadores({"MATRICUL", "APROB_JUN", "APROB_SEP", "APROB_TOT", "SUSP_1", "SUSP_2",
                        "SUSP_3MAS", "SUSP_TOT", "PROMOCIO"});
  campos.append(FieldDef::C(QStringLiteral("SEXO"), 7));
  filas.Escribe(Principal, QStringLiteral("TempE8R"), campos, TagsDeCampos({"NIVCUROPC", "NIVCUROPCX"}));
}

void TEstEva8Form::MuestraVista(const QString& sexo, const QString& rotulo,
                                QPushButton* elegido) {
  GrupoLabel->setText(rotulo);
  if (data::TableDataset* t = TablaDe(TipoDe(ComboBoxNiveles->currentText()))) {
    t->setFilter(data::Condition::equal(QStringLiteral("SEXO"), sexo));
    t->first();
  }
  for (QPushButton* b : {BotonAmbos, BotonHombres, BotonMujeres}) b->setEnabled(b != elegido);
}

void TEstEva8Form::BotonAmbosClick() {
  MuestraVista(QStringLiteral("ambos"), QStringLiteral("Datos Globales"), BotonAmbos);
}

void TEstEva8Form::BotonHombresClick() {
  MuestraVista(QStringLiteral("hombres"), QStringLiteral("Datos del colectivo masculino"),
               BotonHombres);
}

void TEstEva8Form::BotonMujeresClick() {
  MuestraVista(QStringLiteral("mujeres"), QStringLiteral("Datos del colectivo femenino"),
               BotonMujeres);
}

void TEstEva8Form::BotonImprimirClick() {
  EscribeCabeceraNivel(Principal, QStringLiteral("TempEs8a"), ComboBoxNiveles->currentText());
  switch (TipoDe(ComboBoxNiveles->currentText())) {
    case Tipo::ESO: Principal.Servicios().LanzarInforme(QStringLiteral("EstEva8E.TSE")); break;
    case Tipo::Bachillerato:
      Principal.Servicios().LanzarInforme(QStringLiteral("EstEva8B.TSE"));
      break;
    case Tipo::Resto: Principal.Servicios().LanzarInforme(QStringLiteral("EstEva8R.TSE")); break;
  }
}

void TEstEva8Form::RecuentosDbGrid1CalcCellColors(const ui::GridRow&,
                                                  const ui::GridColumn& columna,
                                                  ui::CellStyle& estilo) {
  if (columna.field == QLatin1String("PROMOCIO")) estilo.background = kColorPromocion;
  if (columna.field == QLatin1String("TOTAL")) estilo.background = kColorNoPromocion;
}

void TEstEva8Form::RecuentosDbGrid2CalcCellColors(const ui::GridRow&,
                                                  const ui::GridColumn& columna,
                                                  ui::CellStyle& estilo) {
  if (columna.field == QLatin1String("SUSP_TOT")) estilo.background = kColorPromocion;
  if (columna.field == QLatin1String("APROB_TOT")) estilo.background = kColorNoPromocion;
}

}  // namespace tav::statistics
