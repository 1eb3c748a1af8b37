// Saving the grid: the cells changed, written back under a lock unless someone else changed
// them meanwhile.
#include <QSet>
#include <algorithm>
#include <map>

#include "RejillaNotas.h"
#include "RejillaNotasCampos.h"
#include "common/CambiosAjenos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/WriteBatch.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::TableDataset;

// One cell that Guardar writes: where it goes, what it was loaded with and what it holds now.
struct RejillaNotas::Celda {
  QString exped, nombre;
  QString asig;           // the row's subject; empty for content 8
  QString campoTemporal;  // the scratch field
  QString campoNotas;     // the field of the grade table
  QString nuevo, cargado;
  bool cambiable = true;  // the teacher may change it
};

QList<RejillaNotas::Celda> RejillaNotas::CeldasAGuardar() {
  QList<Celda> celdas;
  const bool general = seleccion_.tipoContenido == kContenidoGeneral;
  const QString campoNota =
      columnaNota() > 0 ? QStringLiteral("NOT%1").arg(columnaNota()) : QStringLiteral("OBS");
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
    ui::warning(owner, MensajeEvaluacionCerrada(seleccion_) +
                           QStringLiteral(".\nNo se ha guardado ninguna calificación."));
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
    const Guardadas antes =
        leeGuardadas(*notas, expedientes, seleccion_.claveEval, campos, !general, curso);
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
    const Guardadas bajoBloqueo =
        leeGuardadas(*notas, expedientes, seleccion_.claveEval, campos, !general, curso);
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
    ResumenGuardado resumen;
    resumen.respetados = int(respetadas.size());
    QSet<QString> alumnos;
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
      resumen.valores += int(cambios.size());
      alumnos.insert(exped);
    }
    resumen.alumnos = int(alumnos.size());
    guardado_ = resumen;
    return true;
  }
}

}  // namespace tav::evaluation
