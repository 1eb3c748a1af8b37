#include "statistics/TEstEva3Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/Guard.h"

namespace tav::statistics {

using common::Clipper::AllTrim;
using common::Clipper::PadR;

namespace {

DescripcionMarco descripcion() {
  DescripcionMarco d;
  d.clase = QStringLiteral("EstEva3Form");
  d.titulo = QStringLiteral("Resultados Académicos ");
  d.conPasos = false;
  d.filtraGrupo = false;
  d.plantillaNumeros = QStringLiteral("ESTEVA3.TSE");
  d.plantillaPorcentajes = QStringLiteral("ESTEVA3P.TSE");
  return d;
}

const QString kRotuloNumeros = QStringLiteral("nº de Suspensos por asignaturas y grupos");
const QString kRotuloPorcentajes = QStringLiteral("% de Suspensos por asignaturas y grupos");

// A graded mark met in the first pass, kept for the second.
struct NotaContada {
  QString codigo;  // the subject code, TNCGASIG of its row
  QString grupo;
  int asignatura;  // in the course subject list
  bool suspende;
};

}  // namespace

TEstEva3Form::TEstEva3Form(common::ContextoPrincipal& principal, QWidget* parent)
    : MarcoEstadistica(principal, descripcion(), parent) {
  // The second band: the school of origin and its entry year before the buttons.
  auto* origen = new QHBoxLayout;
  ComboBoxColegios = common::ListaDesplegable(QStringLiteral("ComboBoxColegios"), this);
  ComboBoxColegios->setMinimumWidth(220);
  common::AnadeRotulado(origen, QStringLiteral("Centro Procedencia "), ComboBoxColegios);
  CursoIngresoEdit = new QSpinBox(this);
  CursoIngresoEdit->setObjectName(QStringLiteral("CursoIngresoEdit"));
  CursoIngresoEdit->setRange(1950, 2050);
  CursoIngresoLabel = new QLabel(QStringLiteral("Curso ingreso"), this);
  CursoIngresoLabel->setBuddy(CursoIngresoEdit);
  auto* ingreso = new QVBoxLayout;
  ingreso->addWidget(CursoIngresoLabel);
  ingreso->addWidget(CursoIngresoEdit);
  origen->addLayout(ingreso);
  FilaBotones->insertLayout(0, origen);

  // This form's count and switch put their own captions over the result.
  QObject::disconnect(BotonContar, &QPushButton::clicked, this, nullptr);
  QObject::disconnect(BotonCommutar, &QPushButton::clicked, this, nullptr);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this, &TEstEva3Form::BotonContarClick);
  ui::connectGuarded(BotonCommutar, &QPushButton::clicked, this,
                     &TEstEva3Form::BotonCommutarClick);
  ui::connectGuarded(ComboBoxColegios, &QComboBox::currentTextChanged, this,
                     &TEstEva3Form::ComboBoxColegiosChange);

  // FormCreate: the schools of origin in name order, the entry year at the school year.
  ui::guarded(this, [this] {
    auto colegios = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("COLEGIOS"),
                                    QStringLiteral("NOMBRE"));
    const data::Field* nombre = colegios->field(QStringLiteral("NOMBRE"));
    colegios->forEachRow([&] {
      ComboBoxColegios->addItem(AllTrim(nombre->asString()));
      return true;
    });
    ComboBoxColegios->setCurrentIndex(-1);
  });
  CursoIngresoEdit->setValue(Principal.Ano);
  ComboBoxColegiosChange();
}

void TEstEva3Form::ComboBoxColegiosChange() {
  const bool elegido = !ComboBoxColegios->currentText().isEmpty();
  CursoIngresoEdit->setVisible(elegido);
  CursoIngresoLabel->setVisible(elegido);
}

void TEstEva3Form::BotonContarClick() {
  common::EjecutarEnEspera(Principal,
                           [this](common::TWaitForm& espera) { Contar(espera.Progreso()); });
}

void TEstEva3Form::Contar(const common::Avance& avance) {
  MarcoEstadistica::Contar(avance);
  PonRotulos();
}

void TEstEva3Form::BotonCommutarClick() {
  MarcoEstadistica::BotonCommutarClick();
  PonRotulos();
}

void TEstEva3Form::PonRotulos() {
  GrupoLabel->setText(MuestraPorcentajes() ? kRotuloPorcentajes : kRotuloNumeros);
  TipoLabel->clear();
}

bool TEstEva3Form::DelColegio(const AlumnoSeleccionado& alumno) const {
  const QString colegio = ComboBoxColegios->currentText();
  if (colegio.isEmpty()) return true;
  // An empty entry date is year 0, which no entry year matches.
  return AllTrim(alumno.fila->field(QStringLiteral("CENTROPROC"))->asString()) == colegio &&
         alumno.fila->field(QStringLiteral("F_INGRESO"))->asDate().year() ==
             CursoIngresoEdit->value();
}

Cabecera TEstEva3Form::CabeceraImpresion() const {
  Cabecera c = MarcoEstadistica::CabeceraImpresion();
  c.centroProc = ComboBoxColegios->currentText();
  c.annoIngreso = c.centroProc.isEmpty() ? 0 : CursoIngresoEdit->value();
  return c;
}

std::optional<ResultadoRecuento> TEstEva3Form::Recuento(const common::Avance& avance) {
  // The evaluation is resolved and its date looked up before the panel is looked at.
  const std::optional<QString> clave = BuscaClaveEval();
  {
    auto fechas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("EVALDATE"),
                                  QStringLiteral("NIVEVALCUR"));
    if (!fechas->findKey(PadR(ComboBoxNiveles->currentText(), 5) + PadR(clave.value_or(QString()), 3) +
                         CursoBoxEdit->currentText()))
      Aviso(kEvaluacionNoDefinida);
  }
  const Seleccion s = SeleccionActual();
  // The result of the count before stays on show.
  if (s.nivel.isEmpty() || s.curso.isEmpty() || ComboBoxEvaluaciones->currentText().isEmpty()) {
    Aviso(kDatosIncompletos);
    return std::nullopt;
  }
  OcultaResultado();
  if (!clave) return std::nullopt;
  CrearTabla1(Principal);
  CrearTabla2(Principal);

  QStringList mensajes;
  AsignaturasCurso asignaturas = AsignaturasCurso::Crea(Principal.Bases, s.nivel, s.curso, mensajes);
  const ListaCodigos suspensas = CreaListNotSusp(Principal.Bases, s.nivel, mensajes);
  Avisos(mensajes);
  if (asignaturas.isEmpty() || suspensas.isEmpty()) return std::nullopt;

  // Pass 1 reads every grade once: the groups, the subjects met, and the graded marks in the
  // order the second pass meets them.
  LectorNotas lector(Principal.Bases);
  ListaGrupos grupos;
  std::vector<NotaContada> contadas;
  std::vector<size_t> finAlumno;  // where each pupil's marks end in `contadas`
  RecorreAlumnos(Principal.Bases, s, [&](const AlumnoSeleccionado& a) {
    if (!DelColegio(a)) return;
    grupos.Anade(a.grupo);
    lector.Recorre(a.exped, *clave, [&](const FilaNota& f) {
      const int i = asignaturas.Indice(f.asig);
      if (i < 0) return;
      AsignaturaCurso& asignatura = asignaturas.asignaturas[i];
      ++asignatura.contador;
      if (!asignatura.puntua || f.nota.isEmpty()) return;
      contadas.push_back({f.asig.left(4), a.grupo, i, suspensas.Contiene(f.nota.left(1))});
    });
    finAlumno.push_back(contadas.size());
  });
  if (finAlumno.empty()) {
    Aviso(kSinAlumnos);
    return std::nullopt;
  }

  // Pass 2: a failure adds to its group's column and to the failures, a pass to the passes,
  // both to the graded marks.
  const QStringList ordenados = grupos.Ordenados();
  ListaCodigos posicion;
  for (const QString& g : ordenados) posicion.Anade(g);
  TablaRecuento tabla;
  size_t n = 0;
  for (size_t alumno = 0; alumno < finAlumno.size(); ++alumno) {
    if (avance) avance(QString(), int(alumno + 1), int(finAlumno.size()));
    for (; n < finAlumno[alumno]; ++n) {
      const NotaContada& c = contadas[n];
      FilaRecuento& fila = tabla.Fila(c.codigo, QString(), asignaturas.asignaturas[c.asignatura].nombre);
      if (c.suspende) {
        if (const int g = posicion.Indice(c.grupo); g < kMaxGrupos) ++fila.cuentas[size_t(g)];
        ++fila.cuentas[kColumnasNota - 2];
      } else {
        ++fila.cuentas[kColumnasNota - 1];
      }
      ++fila.total;
    }
  }
  tabla.EscribeCuentas(Principal);
  tabla.EscribePorcentajes(Principal);
  // The tables have a column for kMaxGrupos groups; the totals count every group.
  if (ordenados.size() > kMaxGrupos)
    Aviso(QStringLiteral("Hay más de %1 grupos y solo caben %1 columnas: los grupos siguientes "
                         "no se muestran, aunque sí se cuentan en los totales.")
              .arg(kMaxGrupos));

  ResultadoRecuento r;
  r.grupos = ordenados;
  r.columnas << Columna(QStringLiteral("ASIG"), QStringLiteral("Asignatura"), 30);
  r.columnasPct = r.columnas;
  for (int g = 0; g < std::min<int>(int(ordenados.size()), kMaxGrupos); ++g) {
    const QString campo = QStringLiteral("NOT%1").arg(g + 1);
    const QString titulo = s.curso + QLatin1Char('-') + ordenados[g];
    r.columnas << Columna(campo, titulo, 4);
    r.columnasPct << Columna(campo, titulo, 6);
    r.cabeceras << ordenados[g];
  }
  for (QList<ui::GridColumn>* columnas : {&r.columnas, &r.columnasPct}) {
    *columnas << Columna(QStringLiteral("NOT24"), QStringLiteral("T.Susp."), 5)
              << Columna(QStringLiteral("NOT25"), QStringLiteral("T.Aprob."), 5);
  }
  r.columnas << Columna(QStringLiteral("TOTAL"), QStringLiteral("T.Alum."), 5);
  return r;
}

}  // namespace tav::statistics
