#include "RejillaNotas.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "common/Ayuda.h"
#include "common/CambiosAjenos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "data/WriteBatch.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::Field;
using data::TableDataset;
using dbf::FieldDef;

namespace {

const QString kExpedEval = QStringLiteral("EXPEDEVAL");
const QString kExped = QStringLiteral("EXPED");
const QString kAsig = QStringLiteral("ASIG");
const QString kCurso = QStringLiteral("CURSO");
const QString kNombre = QStringLiteral("NOMBRE");
const QString kDni = QStringLiteral("DNI");
const QString kAsignatura = QStringLiteral("ASIGNATURA");
const QString kAsigAprob = QStringLiteral("ASIGAPROB");
const QString kAsigExent = QStringLiteral("ASIGEXENT");

// The fields of content 8, in the grid's order, with the ALUMOBS field each one is written to.
struct CampoGeneral {
  const char* temporal;
  const char* ficha;
  const char* titulo;
  int ancho;
};
constexpr CampoGeneral kGenerales[] = {
    {"OBS1", "OBS1", "Obs. 1", 3},        {"OBS2", "OBS2", "Obs. 2", 3},
    {"OBS3", "OBS3", "Obs. 3", 3},        {"COM1", "COM1", "Com. 1", 3},
    {"COM2", "COM2", "Com. 2", 3},        {"COM3", "COM3", "Com. 3", 3},
    {"PROM", "PROMO", "Promoción", 1},    {"CONS", "CONSEJO", "C.Orient.", 1}};

bool enLista(const QStringList& lista, const QString& valor) {
  return lista.contains(valor, Qt::CaseInsensitive);
}

}  // namespace

// ---- contents ----

QStringList ContenidosEvaluacion() {
  return {QStringLiteral("Nota Actas"),        QStringLiteral("Nota II"),
          QStringLiteral("Nota III"),          QStringLiteral("Nota IV"),
          QStringLiteral("Nota V"),            QStringLiteral("Nota Recuper."),
          QStringLiteral("Obs. por Asignat."), QStringLiteral("Obs.Coment.Grales.")};
}

QString EncabezadoContenido(const data::Databases& bases, int tipoContenido,
                            const QString& prefijo) {
  if (tipoContenido == kContenidoObs) return QStringLiteral("OBSERVACIONES POR ASIGNATURA");
  if (tipoContenido == kContenidoGeneral)
    return QStringLiteral("OBSERVACIONES Y COMENTARIOS GENERALES");
  const QString clave = tipoContenido == kTiposNota ? QStringLiteral("RECUPERACIÓN")
                                                    : QStringLiteral("NOTA%1").arg(tipoContenido);
  auto textos =
      data::openTable(bases, data::kTavDatos, QStringLiteral("TEXTOS"), QStringLiteral("TEXTODEF"));
  const QString propio =
      AllTrim(textos->lookup(QStringLiteral("TEXTODEF"), clave, QStringLiteral("TEXTO")).toString());
  return prefijo + (propio.isEmpty() ? clave : propio);
}

// ---- code lists ----

void CreaListasCodNotas(const data::Databases& bases, const QString& nivel,
                        CodigosRejilla& codigos) {
  CreaListasCodigosNotas(bases, nivel, codigos.listas);
  auto lista = [&](const char* tabla, const char* campo, QStringList& destino, bool blanco) {
    destino.clear();
    if (blanco) destino << QStringLiteral(" ");
    auto ds = data::openTable(bases, data::kTavDatos, QString::fromLatin1(tabla), {});
    ds->forEachRow([&] {
      destino << data::text(*ds, QString::fromLatin1(campo));
      return true;
    });
  };
  lista("COMENTAR", "ABREVCOM", codigos.comentarios, false);
  lista("PROMO", "CODIGO", codigos.promociones, true);
  lista("CONSEJO", "CODIGO", codigos.consejos, true);
}

// ---- subject strings ----

bool AsigEnCadena(const QString& codigo, const QString& cadena) {
  const QString l = AllTrim(cadena);
  const int n = int(l.size());
  // Int(n / 4) * 4 - n + 4 blanks: the last code's trailing blanks, 4 after a whole code.
  const QString completa = l + QString(n / 4 * 4 - n + 4, QLatin1Char(' '));
  return completa.contains(PadR(codigo, 4));
}

QString NombreRejilla(const QString& apellido1, const QString& apellido2, const QString& nombre) {
  return AllTrim(apellido1) + QStringLiteral(" ") + AllTrim(apellido2) + QStringLiteral(", ") +
         AllTrim(nombre);
}

// ---- selection ----

QStringList NivelesDe(const data::Databases& bases) {
  QStringList niveles;
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVELES"), QStringLiteral("NIVELES"));
  ds->forEachRow([&] {
    niveles << data::text(*ds, QStringLiteral("NIVELES"));
    return true;
  });
  return niveles;
}

QStringList CursosDe(const data::Databases& bases, const QString& nivel) {
  QStringList cursos;
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  const QString buscado = AllTrim(nivel);
  ds->forEachRow([&] {
    if (data::text(*ds, QStringLiteral("NIVEL")) == buscado) cursos << data::text(*ds, kCurso);
    return true;
  });
  cursos.sort();
  return cursos;
}

QStringList EvaluacionesDe(const data::Databases& bases, const QString& nivel,
                           const QString& curso) {
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("EVALUACI"), QStringLiteral("NIVEL"));
  std::unique_ptr<TableDataset> fechas;
  if (!curso.isEmpty())
    fechas = data::openTable(bases, data::kTavDatos, QStringLiteral("EVALDATE"),
                             QStringLiteral("NIVEVALCUR"));
  const QString buscado = AllTrim(nivel);
  QList<std::pair<QString, QString>> evaluaciones;  // order, description
  ds->forEachRow([&] {
    if (data::text(*ds, QStringLiteral("NIVEL")) != buscado) return true;
    if (fechas &&
        fechas
            ->lookup(QStringLiteral("NIVEVALCUR"),
                     PadR(data::text(*ds, QStringLiteral("NIVELCLAVE")), 8) + AllTrim(curso),
                     QStringLiteral("NIVEVALCUR"))
            .isNull())
      return true;
    evaluaciones.append({common::Clipper::Right(
                             QStringLiteral("000") + data::text(*ds, QStringLiteral("CLAVE")), 3),
                         data::text(*ds, QStringLiteral("DESCRIPCIO"))});
    return true;
  });
  if (fechas)
    std::stable_sort(evaluaciones.begin(), evaluaciones.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList out;
  for (const auto& e : evaluaciones) out << e.second;
  return out;
}

QString CadenaAprobadasJunio(TableDataset& notas, const QString& exped, const QString& ordinaria,
                             int n, const EscalaNotas& escala, const QString* curso) {
  if (n < 1 || n > kTiposNota) return {};
  QString cadena;
  const QString campo = QStringLiteral("NOT%1").arg(n);
  for (TableDataset& registro :
       data::walk(notas, kExpedEval, PadR(exped, 6) + PadR(ordinaria, 3))) {
    if (curso && data::text(registro, kCurso) != AllTrim(*curso)) continue;
    if (escala.aprueba(data::text(registro, campo))) cadena += PadR(data::text(registro, kAsig), 4);
  }
  return cadena;
}

EvaluacionElegida EligeEvaluacion(const data::Databases& bases, const QString& nivel,
                                  const QString& curso, const QString& descripcion) {
  EvaluacionElegida e;
  auto ds =
      data::openTable(bases, data::kTavDatos, QStringLiteral("EVALUACI"), QStringLiteral("NIVEL"));
  const QString buscado = AllTrim(nivel);
  ds->forEachRow([&] {
    if (data::text(*ds, QStringLiteral("NIVEL")) != buscado) return true;
    e.nivelDefinido = true;
    const QString clave = data::text(*ds, QStringLiteral("CLAVE"));
    if (AllTrim(data::text(*ds, QStringLiteral("DESCRIPCIO"))) == AllTrim(descripcion)) {
      e.claveEval = PadR(clave, 3);
      e.estado = LeeEstadoEvaluacion(bases, nivel, clave, curso);
    }
    const QString tipo = data::text(*ds, QStringLiteral("TIPO"));
    if (tipo == QLatin1String("O")) e.claves.ClaveEvalOrdinaria = PadR(clave, 3);
    if (tipo == QLatin1String("E")) e.claves.ClaveEvalExtraordinaria = PadR(clave, 3);
    return true;
  });
  return e;
}

// ---- the grid ----

TipoRejilla TipoRejillaGrupo() {
  TipoRejilla t;
  t.tablaTemporal = QStringLiteral("TempNotG");
  t.tablaNotas = QStringLiteral("ALUMNOT");
  t.campoInfo = QStringLiteral("OPC");
  t.tituloInfo = QStringLiteral("Op");
  t.mensajeNoValido = QStringLiteral("%1: Código de Calificación NO válido");
  return t;
}

TipoRejilla TipoRejillaPendientes() {
  TipoRejilla t;
  t.tablaTemporal = QStringLiteral("TempNotP");
  t.tablaNotas = QStringLiteral("ALUMNOTP");
  t.campoInfo = QStringLiteral("GRUPO");
  t.tituloInfo = QStringLiteral("Grupo");
  t.anchoInfo = 2;
  t.anchoCadenas = 100;
  t.anchoColumna = 4;
  t.conExentas = false;
  t.porCurso = true;
  // Pending subjects are graded by whoever teaches the subject, not by the group's teachers: no
  // teacher restriction; a closed evaluation locks them as it locks the group's grades.
  t.conProfesor = false;
  t.mensajeNoValido = QStringLiteral("Código de Calificación NO válido");
  return t;
}

// One cell that Guardar writes: where it goes, what it was loaded with and what it holds now.
struct RejillaNotas::Celda {
  QString exped, nombre;
  QString asig;           // the row's subject; empty for content 8
  QString campoTemporal;  // the scratch field
  QString campoNotas;     // the field of the grade table
  QString nuevo, cargado;
  bool cambiable = true;  // the teacher may change it
};

RejillaNotas::RejillaNotas(common::ContextoPrincipal& principal, TipoRejilla tipo)
    : p_(principal), tipo_(std::move(tipo)) {}

RejillaNotas::~RejillaNotas() = default;

int RejillaNotas::columnaNota() const {
  return seleccion_.tipoContenido >= 1 && seleccion_.tipoContenido <= kTiposNota
             ? seleccion_.tipoContenido
             : 0;
}

bool RejillaNotas::Autorizada(const QString& asig) const {
  if (!tipo_.conProfesor || seleccion_.tipoContenido == kContenidoGeneral) return true;
  ReglasNotas reglas(codigos_.listas);
  reglas.profesor(p_.ListaProfAsig, seleccion_.turno, seleccion_.nivel, seleccion_.curso,
                  seleccion_.grupo);
  return AsignaturaAutorizada(reglas, asig);
}

const AlumnoRejilla* RejillaNotas::alumnoDeFila(const QString& exped) const {
  const auto it = indiceAlumno_.constFind(exped);
  return it == indiceAlumno_.cend() ? nullptr : &alumnos_.at(*it);
}

void RejillaNotas::CrearTabla() const {
  QVector<FieldDef> campos = {FieldDef::C(kDni, 8), FieldDef::C(kExped, 6),
                              FieldDef::C(kNombre, 40),
                              FieldDef::C(tipo_.campoInfo, tipo_.anchoInfo)};
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    for (const CampoGeneral& c : kGenerales)
      campos << FieldDef::C(QString::fromLatin1(c.temporal), c.ancho);
  } else {
    campos << FieldDef::C(kAsignatura, tipo_.anchoCadenas)
           << FieldDef::C(kAsigAprob, tipo_.anchoCadenas);
    const int ancho = seleccion_.tipoContenido == kContenidoObs ? 3 : 1;
    for (const QString& a : asignaturas_) campos << FieldDef::C(a, ancho);
    if (tipo_.conExentas) campos << FieldDef::C(kAsigExent, 100);
  }
  dbf::TagDef porNombre;
  porNombre.name = kNombre;
  porNombre.expression = kNombre;
  data::createScratchTable(p_.Bases, data::kTavTerminal, tipo_.tablaTemporal, campos, {porNombre});
}

void RejillaNotas::Crear(const SeleccionNotas& seleccion, const CodigosRejilla& codigos,
                         const QStringList& asignaturas, const QList<AlumnoRejilla>& alumnos,
                         bool soloLectura) {
  Cerrar();
  seleccion_ = seleccion;
  codigos_ = codigos;
  asignaturas_ = asignaturas.mid(0, kMaxAsignaturasRejilla);
  alumnos_ = alumnos;
  soloLectura_ = soloLectura;
  indiceAlumno_.clear();
  cargados_.clear();
  for (int i = 0; i < alumnos_.size(); ++i) indiceAlumno_.insert(alumnos_[i].exped, i);

  CrearTabla();
  const bool general = seleccion_.tipoContenido == kContenidoGeneral;
  const QString campoNota = general                  ? QString()
                            : columnaNota() > 0      ? QStringLiteral("NOT%1").arg(columnaNota())
                                                     : QStringLiteral("OBS");
  auto notas = data::openTable(p_.Bases, data::kTavDatos,
                               general ? QStringLiteral("ALUMOBS") : tipo_.tablaNotas, kExpedEval);
  {
    auto tabla = dbf::Table::open(p_.Bases.tablePath(data::kTavTerminal, tipo_.tablaTemporal),
                                  {.mode = dbf::OpenMode::Exclusive});
    for (const AlumnoRejilla& a : alumnos_) {
      dbf::Record r = tabla->blank();
      r.setValue(kDni, a.dni);
      r.setValue(kExped, a.exped);
      r.setValue(kNombre, a.nombre);
      r.setValue(tipo_.campoInfo, a.info);
      QHash<QString, QString>& cargado = cargados_[a.exped];
      const QString clave = PadR(a.exped, 6) + seleccion_.claveEval;
      if (general) {
        bool hallada = false;
        for (TableDataset& registro : data::walk(*notas, kExpedEval, clave)) {
          if (hallada) continue;
          hallada = true;
          for (const CampoGeneral& c : kGenerales) {
            const QString v = AllTrim(data::text(registro, QString::fromLatin1(c.ficha)));
            r.setValue(QString::fromLatin1(c.temporal), v);
            cargado.insert(QString::fromLatin1(c.temporal), v);
          }
        }
      } else {
        r.setValue(kAsignatura, a.asignaturas);
        r.setValue(kAsigAprob, a.aprobadas);
        if (tipo_.conExentas) r.setValue(kAsigExent, a.exentas);
        QSet<QString> vistas;  // the first row of a subject is the one shown and saved
        for (TableDataset& registro : data::walk(*notas, kExpedEval, clave)) {
          const QString asig = data::text(registro, kAsig);
          if (asig.isEmpty() || !asignaturas_.contains(asig) || !AsigEnCadena(asig, a.asignaturas))
            continue;
          if (tipo_.porCurso && data::text(registro, kCurso) != AllTrim(seleccion_.cursoPendiente))
            continue;
          if (vistas.contains(asig)) continue;
          vistas.insert(asig);
          const QString v = AllTrim(data::text(registro, campoNota));
          if (v.isEmpty()) continue;
          r.setValue(asig, v);
          cargado.insert(asig, v);
        }
      }
      tabla->append(r);
    }
  }

  temporal_ = std::make_unique<TableDataset>(&p_.Bases);
  temporal_->setDatabaseName(data::kTavTerminal);
  temporal_->setTableName(tipo_.tablaTemporal);
  temporal_->setTagName(kNombre);
  temporal_->setReadOnly(soloLectura_);
  temporal_->open();
  ConectarValidacion();
}

void RejillaNotas::ConectarValidacion() {
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    for (const CampoGeneral& c : kGenerales)
      temporal_->field(QString::fromLatin1(c.temporal))->onValidate = [this](Field& f) {
        ValidarTipo2(f);
      };
    return;
  }
  for (const QString& a : asignaturas_)
    temporal_->field(a)->onValidate = [this](Field& f) { ValidarTipo(f); };
}

void RejillaNotas::ValidarTipo(Field& campo) const {
  const TableDataset& ds = campo.dataset();
  const QString asig = campo.name();
  // A column of a subject outside the teacher's list is locked; should a value reach it all the
  // same, it is refused now rather than dropped when the grid is saved.
  if (!Autorizada(asig)) throw data::ValidationError(kNoAutorizadoEditar);
  const QString valor = campo.asString();
  if (AllTrim(valor).isEmpty()) return;
  if (!AsigEnCadena(asig, data::text(ds, kAsignatura)))
    throw data::ValidationError(QStringLiteral("Asignatura no evaluable para este alumno"));
  // An exempt or convalidated subject takes no grade, here as in the grades of one pupil.
  if (const AlumnoRejilla* a = alumnoDeFila(AllTrim(data::text(ds, kExped)))) {
    if (AsigEnCadena(asig, a->conExencion)) throw data::ValidationError(kConExencion);
    if (AsigEnCadena(asig, a->convalidadas)) throw data::ValidationError(kConvalidada);
  }
  if (seleccion_.extraordinaria() && AsigEnCadena(asig, data::text(ds, kAsigAprob)))
    throw data::ValidationError(QStringLiteral("Asignatura Aprobada en Junio"));
  const bool valido = columnaNota() > 0
                          ? codigos_.listas.escala(columnaNota()).contiene(valor)
                          : enLista(codigos_.listas.ListaCodigosObs, AllTrim(valor));
  if (!valido) throw data::ValidationError(QString(tipo_.mensajeNoValido).replace("%1", valor));
}

void RejillaNotas::ValidarTipo2(Field& campo) const {
  const QString valor = AllTrim(campo.asString());
  if (valor.isEmpty()) return;
  const QString n = campo.name().toUpper();
  const QStringList& lista = n.startsWith(QLatin1String("OBS"))   ? codigos_.listas.ListaCodigosObs
                             : n.startsWith(QLatin1String("COM")) ? codigos_.comentarios
                             : n == QLatin1String("PROM")         ? codigos_.promociones
                                                                  : codigos_.consejos;
  if (!enLista(lista, valor))
    throw data::ValidationError(n + QStringLiteral(": Código de Calificación NO válido"));
}

QString RejillaNotas::MostrarNotaMover(const QString& campo, const QString& valor) const {
  if (columnaNota() == 0 || !asignaturas_.contains(campo)) return valor;
  return TextoNota(codigos_.listas, columnaNota(), valor);
}

ColorRejilla RejillaNotas::ColorDe(const QString& campo, const QString& valor,
                                   const AlumnoRejilla& alumno, bool resaltada) const {
  ColorRejilla c;
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    c.textoRojo = campo.compare(QLatin1String("PROM"), Qt::CaseInsensitive) == 0 &&
                  AllTrim(valor) == QLatin1String("N");
    return c;
  }
  // ASIGEXENT holds whole 4-character codes, each followed by a comma: "MA" is not in "MAT ,".
  if (tipo_.conExentas && alumno.exentas.contains(PadR(campo, 4) + QLatin1Char(',')))
    c.fondoBoton = true;
  if (!asignaturas_.contains(campo)) return c;
  if (!Autorizada(campo)) {
    c.fondoBoton = true;
    return c;
  }
  if (!AsigEnCadena(campo, alumno.asignaturas)) {
    c.fondoBoton = true;
    c.textoGris = true;
    return c;
  }
  if (seleccion_.extraordinaria() && AsigEnCadena(campo, alumno.aprobadas)) {
    c.textoGris = true;
    if (!resaltada) c.fondoBoton = true;
    return c;
  }
  if (columnaNota() > 0) c.textoRojo = codigos_.listas.escala(columnaNota()).suspende(valor);
  return c;
}

void RejillaNotas::Enlazar(ui::DbGrid& rejilla) const {
  using ui::GridColumn;
  rejilla.setDataset(temporal_.get());
  QList<GridColumn> columnas = {
      {.field = kNombre, .title = QStringLiteral("Nombre"), .width = 32, .readOnly = true},
      {.field = tipo_.campoInfo, .title = tipo_.tituloInfo, .width = 4, .readOnly = true}};
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    auto lista = [](const QStringList& codigos) {
      QList<QPair<QString, QString>> l;
      for (const QString& c : codigos) l << qMakePair(c, c == QLatin1String(" ") ? QString() : c);
      return l;
    };
    for (const CampoGeneral& c : kGenerales) {
      const QString campo = QString::fromLatin1(c.temporal);
      GridColumn col{.field = campo,
                     .title = QString::fromUtf8(c.titulo),
                     .refusal = campo + QStringLiteral(": Código de Calificación NO válido")};
      if (campo == QLatin1String("PROM") || campo == QLatin1String("CONS")) {
        col.width = 9;
        col.editor = GridColumn::Editor::PickList;
        col.pickList = lista(campo == QLatin1String("PROM") ? codigos_.promociones
                                                            : codigos_.consejos);
      } else {
        col.width = 6;
        col.mask = QStringLiteral("[@][@][@]");
      }
      columnas << col;
    }
  } else {
    const bool obs = seleccion_.tipoContenido == kContenidoObs;
    for (const QString& a : asignaturas_)
      columnas << GridColumn{.field = a,
                             .title = a,
                             .width = tipo_.anchoColumna,
                             .readOnly = !Autorizada(a),
                             .readOnlyReason = Autorizada(a) ? QString() : kNoAutorizadoEditar,
                             .upperCase = !obs,
                             .mask = obs ? QStringLiteral("[@][@][@]") : QStringLiteral("[!]"),
                             .refusal = tipo_.mensajeNoValido};
  }
  rejilla.setColumns(columnas);
  rejilla.setFixedColumns(2);
  const ui::DbGrid* g = &rejilla;
  rejilla.setCellText([this](const ui::GridRow&, const GridColumn& col, const QString& t) {
    return MostrarNotaMover(col.field, t);
  });
  rejilla.setCellStyle([this, g](const ui::GridRow& fila, const GridColumn& col,
                                 ui::CellStyle& estilo) {
    if (col.field == kNombre || col.field == tipo_.campoInfo) return;
    const AlumnoRejilla* a = alumnoDeFila(AllTrim(fila.value(kExped).toString()));
    if (!a) return;
    const bool resaltada =
        fila.isCurrent() && g->currentIndex().column() == g->columnOf(col.field);
    const ColorRejilla c =
        ColorDe(col.field, AllTrim(fila.value(col.field).toString()), *a, resaltada);
    PintaCelda(c, estilo);
    if (c.textoGris) estilo.foreground = QGuiApplication::palette().color(QPalette::Button);
  });
}

void RejillaNotas::Cerrar() {
  if (temporal_) temporal_->close();
  temporal_.reset();
}

// ---- saving ----

QList<RejillaNotas::Celda> RejillaNotas::CeldasAGuardar() {
  QList<Celda> celdas;
  const bool general = seleccion_.tipoContenido == kContenidoGeneral;
  const QString campoNota = columnaNota() > 0 ? QStringLiteral("NOT%1").arg(columnaNota())
                                              : QStringLiteral("OBS");
  temporal_->forEachRow([&] {
    const QString exped = AllTrim(data::text(*temporal_, kExped));
    const QHash<QString, QString> cargado = cargados_.value(exped);
    auto celda = [&](const QString& asig, const QString& campoTemporal, const QString& destino) {
      celdas << Celda{exped,
                      data::text(*temporal_, kNombre),
                      asig,
                      campoTemporal,
                      destino,
                      AllTrim(data::text(*temporal_, campoTemporal)),
                      cargado.value(campoTemporal),
                      Autorizada(asig)};
    };
    if (general) {
      for (const CampoGeneral& c : kGenerales)
        celda({}, QString::fromLatin1(c.temporal), QString::fromLatin1(c.ficha));
      return true;
    }
    const QString cursa = data::text(*temporal_, kAsignatura);
    const QString aprobadas = data::text(*temporal_, kAsigAprob);
    for (const QString& a : asignaturas_) {
      // A subject the pupil does not take, or passed in June, is never written.
      if (!AsigEnCadena(a, cursa)) continue;
      if (seleccion_.extraordinaria() && AsigEnCadena(a, aprobadas)) continue;
      celda(a, a, campoNota);
    }
    return true;
  });
  return celdas;
}

bool RejillaNotas::HayCambios() const {
  if (!temporal_ || !temporal_->isActive() || soloLectura_) return false;
  QStringList campos;
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    for (const CampoGeneral& c : kGenerales) campos << QString::fromLatin1(c.temporal);
  } else {
    for (const QString& a : asignaturas_)
      if (Autorizada(a)) campos << a;
  }
  const int exped = temporal_->field(kExped)->index();
  for (int fila = 0; fila < temporal_->rowCount(); ++fila) {
    // valueAt shows the row being typed in with the values typed.
    const QHash<QString, QString> cargado =
        cargados_.value(AllTrim(temporal_->valueAt(fila, exped).toString()));
    for (const QString& c : campos)
      if (AllTrim(temporal_->valueAt(fila, temporal_->field(c)->index()).toString()) !=
          cargado.value(c))
        return true;
  }
  return false;
}

bool RejillaNotas::EvaluacionAbierta() const {
  if (!tipo_.conEstado) return true;
  const EstadoEvaluacion estado =
      LeeEstadoEvaluacion(p_.Bases, seleccion_.nivel, seleccion_.claveEval, seleccion_.curso);
  const int n = seleccion_.tipoContenido == kTiposNota ? kTiposNota : 1;
  return estado.columnaEscribible(n, false);
}

namespace {

// A grade row as it is stored now: its record and the values of its fields, trimmed.
struct Guardada {
  std::uint32_t recno = 0;
  QHash<QString, QString> valores;
};
// EXPED -> subject (empty for the card of ALUMOBS) -> the first stored row.
using Guardadas = QHash<QString, QHash<QString, Guardada>>;

Guardadas leeGuardadas(TableDataset& notas, const QStringList& expedientes,
                       const QString& claveEval, const QStringList& campos, bool porAsignatura,
                       const QString* curso) {
  notas.refresh();
  Guardadas g;
  for (const QString& exped : expedientes) {
    QHash<QString, Guardada>& filas = g[exped];
    for (TableDataset& registro : data::walk(notas, kExpedEval, PadR(exped, 6) + claveEval)) {
      if (curso && data::text(registro, kCurso) != AllTrim(*curso)) continue;
      const QString asig = porAsignatura ? data::text(registro, kAsig) : QString();
      if (filas.contains(asig)) continue;
      Guardada fila{registro.recno(), {}};
      for (const QString& c : campos) fila.valores.insert(c, AllTrim(data::text(registro, c)));
      filas.insert(asig, fila);
    }
  }
  return g;
}

QString guardadaDe(const Guardadas& g, const QString& exped, const QString& asig,
                   const QString& campo) {
  return g.value(exped).value(asig).valores.value(campo);
}

bool mismasGuardadas(const Guardadas& a, const Guardadas& b) {
  for (auto it = a.begin(); it != a.end(); ++it) {
    const QHash<QString, Guardada>& otra = b.value(it.key());
    if (otra.size() != it->size()) return false;
    for (auto f = it->begin(); f != it->end(); ++f) {
      const auto o = otra.constFind(f.key());
      if (o == otra.cend() || o->recno != f->recno || o->valores != f->valores) return false;
    }
  }
  return true;
}

constexpr int kIntentos = 5;

}  // namespace

bool RejillaNotas::Guardar(QWidget* owner) {
  if (!temporal_ || soloLectura_) return false;
  temporal_->checkBrowseMode();  // a value still being typed goes through its check first
  if (!EvaluacionAbierta()) {
    ui::warning(owner, QStringLiteral(
                           "La evaluación está cerrada para este curso: no se ha guardado ninguna "
                           "calificación"));
    return false;
  }
  const bool general = seleccion_.tipoContenido == kContenidoGeneral;
  const QString tabla = general ? QStringLiteral("ALUMOBS") : tipo_.tablaNotas;
  const QList<Celda> celdas = CeldasAGuardar();
  QStringList expedientes, campos;
  for (const Celda& c : celdas) {
    if (expedientes.isEmpty() || expedientes.last() != c.exped) expedientes << c.exped;
    if (!campos.contains(c.campoNotas)) campos << c.campoNotas;
  }
  const QString* curso = tipo_.porCurso && !general ? &seleccion_.cursoPendiente : nullptr;

  ui::HourglassCursor reloj;
  auto notas =
      data::openTable(p_.Bases, data::kTavDatos, tabla, kExpedEval, data::Access::Writable);
  for (int intento = 0;; ++intento) {
    // What is stored now, against what each cell was loaded with: a cell the user changed whose
    // stored value is no longer the loaded one was changed by somebody else meanwhile.
    const Guardadas antes = leeGuardadas(*notas, expedientes, seleccion_.claveEval, campos,
                                         !general, curso);
    QSet<int> respetadas;  // cells whose other value stays
    QStringList avisos;
    for (int i = 0; i < celdas.size(); ++i) {
      const Celda& c = celdas[i];
      const QString ahora = guardadaDe(antes, c.exped, c.asig, c.campoNotas);
      if (c.nuevo != c.cargado && ahora != c.cargado && ahora != c.nuevo) {
        respetadas.insert(i);
        avisos << QStringLiteral("%1 - %2: \"%3\" por \"%4\"")
                      .arg(c.nombre, general ? c.campoTemporal : c.asig, ahora, c.nuevo);
      }
    }
    if (!avisos.isEmpty()) {
      const ui::Button r =
          common::PreguntaCambiosAjenos(owner, QStringLiteral("calificaciones"), avisos);
      if (r == ui::Button::Cancel) return false;
      if (r == ui::Button::Yes) respetadas.clear();
    }

    // The batch lock is the file BloqueaTablaNotas takes; the rows it changes are locked together
    // below, before the first is written.
    data::WriteBatch lote(*notas, data::WriteBatch::kDefaultWaitMs,
                          QStringLiteral("Las calificaciones se están guardando en otro puesto. "
                                         "Inténtelo de nuevo."));
    const Guardadas bajoBloqueo = leeGuardadas(*notas, expedientes, seleccion_.claveEval, campos,
                                               !general, curso);
    if (!mismasGuardadas(antes, bajoBloqueo) && intento + 1 < kIntentos) {
      continue;  // somebody saved between the question and the lock: look again (unlocked)
    }

    // One row per pupil and subject: the values to set, the row found or made.
    std::map<std::pair<QString, QString>, QList<int>> porFila;
    for (int i = 0; i < celdas.size(); ++i) porFila[{celdas[i].exped, celdas[i].asig}] << i;
    auto cambiosDe = [&](const QString& exped, const QString& asig, const QList<int>& lista) {
      const auto filas = bajoBloqueo.value(exped);
      const auto fila = filas.constFind(asig);
      QList<const Celda*> cambios;
      for (int i : lista) {
        const Celda& c = celdas[i];
        const QString ahora = fila == filas.cend() ? QString() : fila->valores.value(c.campoNotas);
        if (c.cambiable && !respetadas.contains(i) && c.nuevo != c.cargado && ahora != c.nuevo)
          cambios << &c;
      }
      return cambios;
    };
    std::vector<std::uint32_t> aEditar;
    for (const auto& [claveFila, lista] : porFila) {
      const auto filas = bajoBloqueo.value(claveFila.first);
      const auto fila = filas.constFind(claveFila.second);
      if (fila != filas.cend() && !cambiosDe(claveFila.first, claveFila.second, lista).isEmpty())
        aEditar.push_back(fila->recno);
    }
    lote.lockRows(aEditar);  // a row held elsewhere stops the save before anything is written
    for (const auto& [claveFila, lista] : porFila) {
      const auto& [exped, asig] = claveFila;
      const auto filas = bajoBloqueo.value(exped);
      const auto fila = filas.constFind(asig);
      const QList<const Celda*> cambios = cambiosDe(exped, asig, lista);
      // Only cells the user changed are written: a row nobody typed in is neither rewritten nor
      // made empty.
      if (cambios.isEmpty()) continue;
      if (fila != filas.cend()) {
        if (!notas->gotoBookmark(fila->recno)) continue;
        notas->edit();
      } else {
        notas->append();
        notas->field(kExpedEval)->setValue(PadR(exped, 6) + seleccion_.claveEval);
        notas->field(kExped)->setValue(exped);
        if (!general) notas->field(kAsig)->setValue(asig);
        if (curso) notas->field(kCurso)->setValue(AllTrim(*curso));
        if (general && seleccion_.estado.fecha.isValid())
          notas->field(QStringLiteral("FECHA"))->setValue(seleccion_.estado.fecha);
      }
      for (const Celda* c : cambios) notas->field(c->campoNotas)->setValue(c->nuevo);
      notas->post();
    }
    return true;
  }
}

// ---- controls ----

QComboBox* ComboSeleccion(QWidget* form, const QString& nombre) {
  auto* c = new QComboBox(form);
  c->setObjectName(nombre);
  c->setMinimumContentsLength(nombre == QLatin1String("ComboBoxEvaluaciones")     ? 14
                              : nombre == QLatin1String("ContEvaluacionComboBox") ? 11
                                                                                  : 3);
  return c;
}

QLineEdit* TurnoSeleccion(QWidget* form) {
  auto* e = new QLineEdit(form);
  e->setObjectName(QStringLiteral("TurnoEdit"));
  e->setMaxLength(1);
  e->setFixedWidth(30);
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toUpper()) e->setText(t.toUpper());
  });
  return e;
}

QLineEdit* FechaSeleccion(QWidget* form) {
  auto* e = new QLineEdit(form);
  e->setObjectName(QStringLiteral("DateEvalEdit"));
  e->setEnabled(false);
  e->setFixedWidth(90);
  return e;
}

void ControlesRejilla::Editando(bool si, std::initializer_list<QWidget*> seleccion) const {
  ui::showControls({encabezado, rejilla, navegador, botonesEdicion}, si);
  for (QWidget* w : seleccion) w->setEnabled(!si);
  BotonBuscar->setEnabled(!si);
}

ControlesRejilla CreaControlesRejilla(QDialog* form, const QString& encabezado,
                                     const QList<CampoSeleccion>& seleccion) {
  ControlesRejilla c;
  c.BotonCerrar = ui::speedButton(form, QStyle::SP_ArrowBack,
                                  QStringLiteral("Volver al Menú Principal"),
                                  QStringLiteral("BotonCerrar"));
  c.BotonBuscar = ui::speedButton(form, QStyle::SP_FileDialogContentsView,
                                  QStringLiteral("Mostrar Notas"), QStringLiteral("BotonBuscar"));
  c.BotonBuscar->setText(QStringLiteral("Mostrar Notas"));
  c.BotonBuscar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  c.encabezado = new QLabel(form);
  c.encabezado->setObjectName(encabezado);
  QFont f = c.encabezado->font();
  f.setBold(true);
  c.encabezado->setFont(f);
  c.rejilla = new ui::DbGrid(form);
  c.rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  c.navegador = new ui::DbNavigator(form);
  c.navegador->setObjectName(QStringLiteral("DBNavigator1"));
  c.navegador->setButtons(ui::NavButton::First | ui::NavButton::BackPage | ui::NavButton::Prior |
                          ui::NavButton::Next | ui::NavButton::ForwardPage | ui::NavButton::Last);
  c.navegador->followGrid(c.rejilla);
  c.botonesEdicion = new QWidget(form);
  auto* edicion = new QHBoxLayout(c.botonesEdicion);
  edicion->setContentsMargins(0, 0, 0, 0);
  auto boton = [](QWidget* padre, const QString& texto, const QString& nombre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
  };
  c.BotonGuardar =
      boton(c.botonesEdicion, QStringLiteral("&Guardar"), QStringLiteral("BotonGuardar"));
  c.BotonCancelar =
      boton(c.botonesEdicion, QStringLiteral("&Cancelar"), QStringLiteral("BotonCancelar"));
  edicion->addWidget(c.BotonGuardar);
  edicion->addWidget(c.BotonCancelar);
  c.BotonSalir = boton(form, QStringLiteral("&Salir"), QStringLiteral("BotonSalir"));
  c.BotonAyuda = boton(form, QStringLiteral("&Ayuda"), QStringLiteral("BotonAyuda"));

  auto* fila = new QGridLayout;
  int col = 0;
  for (const CampoSeleccion& s : seleccion) {
    auto* etiqueta = new QLabel(s.etiqueta, form);
    etiqueta->setWordWrap(true);  // a long caption takes two lines, not the room of its control
    fila->addWidget(etiqueta, 0, col, Qt::AlignBottom);
    fila->addWidget(s.control, 1, col++);
  }
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(c.BotonCerrar);
  arriba->addLayout(fila, 1);
  arriba->addWidget(c.BotonBuscar);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(c.navegador);
  abajo->addStretch(1);
  abajo->addWidget(c.botonesEdicion);
  abajo->addWidget(c.BotonSalir);
  abajo->addWidget(c.BotonAyuda);
  auto* v = new QVBoxLayout(form);
  v->addLayout(arriba);
  v->addWidget(c.encabezado);
  v->addWidget(c.rejilla, 1);
  v->addLayout(abajo);

  QObject::connect(c.BotonSalir, &QPushButton::clicked, form, &QDialog::reject);
  QObject::connect(c.BotonCerrar, &QToolButton::clicked, form, &QDialog::reject);
  ui::showControls({c.encabezado, c.rejilla, c.navegador, c.botonesEdicion}, false);
  return c;
}

}  // namespace tav::evaluation
