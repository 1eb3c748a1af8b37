#include "common/NotasLeidas.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <vector>

#include "common/ClavesAlumno.h"
#include "common/RegistroFormularios.h"
#include "common/ContextoPrincipal.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "data/WriteBatch.h"
#include "ui/MessageBox.h"

namespace tav::common {

namespace {

const QString kTipo = QStringLiteral("GrabacionNotasLeidas");
const QChar kSeparador = QLatin1Char('\t');
const QString kHoja = QStringLiteral("H"), kObs = QStringLiteral("O"), kNotas = QStringLiteral("N");

// Each value travels percent-encoded: a sheet's header can decode to any character, and a record
// keeps one argument on a line.
QString cifra(const QString& s) { return QString::fromLatin1(s.toUtf8().toPercentEncoding()); }
QString descifra(const QString& s) { return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toLatin1())); }

// The fields a sheet writes in each table, and the longest value each may get.
int anchoCampo(bool observaciones, const QString& campo) {
  static const QHash<QString, int> obs{{QStringLiteral("FECHA"), 8}, {QStringLiteral("OBS1"), 3},
                                       {QStringLiteral("OBS2"), 3},  {QStringLiteral("PROMO"), 1},
                                       {QStringLiteral("COM1"), 3},  {QStringLiteral("COM2"), 3}};
  static const QHash<QString, int> notas{{QStringLiteral("NOT1"), 1},
                                         {QStringLiteral("NOT2"), 1},
                                         {QStringLiteral("NOT3"), 1},
                                         {QStringLiteral("OBS"), 3}};
  return (observaciones ? obs : notas).value(campo, -1);
}

[[noreturn]] void rechaza(const QString& motivo) {
  throw TrabajoRechazado(QStringLiteral("no es una hoja de notas: %1").arg(motivo));
}

// The row of `fila` in its table, found by its key; false when there is none.
bool busca(data::TableDataset& t, const FilaNotasLeidas& fila) {
  for (data::TableDataset& f : data::walk(t, QStringLiteral("EXPEDEVAL"), fila.ExpedEval))
    if (fila.Observaciones || data::text(f, QStringLiteral("ASIG")) == fila.Asig) return true;
  return false;
}

void escribe(data::TableDataset& notas, data::TableDataset& obs, const HojaNotasGrabada& hoja,
             const std::function<void(int)>& trasFila) {
  int hechas = 0;
  for (const FilaNotasLeidas& fila : hoja.Filas) {
    data::TableDataset& t = fila.Observaciones ? obs : notas;
    if (busca(t, fila)) {
      t.edit();
    } else {
      t.append();
      t.field(QStringLiteral("EXPED"))->setValue(fila.Exped);
      t.field(QStringLiteral("EXPEDEVAL"))->setValue(fila.ExpedEval);
      if (fila.Observaciones)
        t.field(QStringLiteral("PROMO"))->setValue(QString());
      else
        t.field(QStringLiteral("ASIG"))->setValue(fila.Asig);
    }
    for (const auto& [campo, valor] : fila.Campos) {
      if (campo == QLatin1String("FECHA"))
        t.field(campo)->setValue(QDate::fromString(valor, QStringLiteral("yyyyMMdd")));
      else
        t.field(campo)->setValue(valor);
    }
    t.post();
    if (trasFila) trasFila(++hechas);
  }
}

// Both tables' batch locks and the lock of every row the sheet changes, before anything is
// written: a row another workstation holds stops the sheet whole.
struct Bloqueos {
  data::WriteBatch notas, obs;
  Bloqueos(data::TableDataset& tNotas, data::TableDataset& tObs, const HojaNotasGrabada& hoja)
      : notas(tNotas), obs(tObs) {
    std::vector<std::uint32_t> filasNotas, filasObs;
    for (const FilaNotasLeidas& fila : hoja.Filas) {
      data::TableDataset& t = fila.Observaciones ? tObs : tNotas;
      if (busca(t, fila)) (fila.Observaciones ? filasObs : filasNotas).push_back(t.recno());
    }
    notas.lockRows(filasNotas);
    obs.lockRows(filasObs);
  }
};

// A sheet cut short, written again from its record.
void termina(const data::Databases& bases, const HojaNotasGrabada& hoja) {
  {
    // Only pupils of the year get grades: a record naming one who is not there (put there by
    // whoever writes the data folder) is set aside before anything is written.
    auto alumnos =
        data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
    for (const FilaNotasLeidas& f : hoja.Filas)
      if (!HayAlumno(*alumnos, f.Exped))
        throw TrabajoRechazado(QStringLiteral("la hoja «%1» nombra al alumno %2, que no existe")
                                   .arg(hoja.Descripcion.left(120), f.Exped));
  }
  const QString clave = QStringLiteral("EXPEDEVAL");
  auto notas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOT"), clave,
                               data::Access::Writable);
  auto obs = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMOBS"), clave,
                             data::Access::Writable);
  Bloqueos bloqueos(*notas, *obs, hoja);
  escribe(*notas, *obs, hoja, {});
}

// What the user is told of a sheet finished.
QString terminada(const HojaNotasGrabada& hoja) {
  return QStringLiteral(
             "La grabación de las notas y observaciones de la hoja «%1» (evaluación %2) se "
             "interrumpió a medias y se ha terminado ahora: %3 alumnos con todas las notas de la "
             "hoja.")
      .arg(hoja.Descripcion.left(120), hoja.Evaluacion)
      .arg(hoja.alumnos());
}

}  // namespace

int HojaNotasGrabada::alumnos() const {
  QSet<QString> expedientes;
  for (const FilaNotasLeidas& f : Filas) expedientes.insert(f.Exped);
  return int(expedientes.size());
}

const QString& TipoTrabajoNotasLeidas() { return kTipo; }

QStringList ArgumentosNotasLeidas(const HojaNotasGrabada& hoja) {
  QStringList out{QStringList{kHoja, cifra(hoja.Descripcion), cifra(hoja.Evaluacion)}.join(kSeparador)};
  for (const FilaNotasLeidas& f : hoja.Filas) {
    QStringList partes{f.Observaciones ? kObs : kNotas, cifra(f.Exped), cifra(f.ExpedEval),
                       cifra(f.Asig)};
    for (const auto& [campo, valor] : f.Campos) partes << campo + QLatin1Char('=') + cifra(valor);
    out << partes.join(kSeparador);
  }
  return out;
}

HojaNotasGrabada HojaDeArgumentos(const QStringList& argumentos) {
  static const QRegularExpression expediente(QStringLiteral("^[0-9]{1,6}$"));
  HojaNotasGrabada hoja;
  const QStringList cabecera = argumentos.value(0).split(kSeparador);
  if (cabecera.size() != 3 || cabecera[0] != kHoja) rechaza(QStringLiteral("sin cabecera"));
  hoja.Descripcion = descifra(cabecera[1]);
  hoja.Evaluacion = descifra(cabecera[2]);
  if (hoja.Evaluacion.size() > 3) rechaza(QStringLiteral("evaluación «%1»").arg(hoja.Evaluacion));
  for (qsizetype i = 1; i < argumentos.size(); ++i) {
    const QStringList partes = argumentos[i].split(kSeparador);
    if (partes.size() < 4 || (partes[0] != kObs && partes[0] != kNotas))
      rechaza(QStringLiteral("línea %1").arg(i + 1));
    FilaNotasLeidas f;
    f.Observaciones = partes[0] == kObs;
    f.Exped = descifra(partes[1]);
    f.ExpedEval = descifra(partes[2]);
    f.Asig = descifra(partes[3]);
    // Only the pupil's own row of the sheet's evaluation, in the sheet's tables.
    if (!expediente.match(f.Exped).hasMatch() ||
        f.ExpedEval != f.Exped.leftJustified(6, QLatin1Char(' ')) + hoja.Evaluacion ||
        f.Observaciones != f.Asig.isEmpty() || f.Asig.size() > 4)
      rechaza(QStringLiteral("línea %1, clave «%2»").arg(i + 1).arg(f.ExpedEval));
    for (qsizetype k = 4; k < partes.size(); ++k) {
      const qsizetype igual = partes[k].indexOf(QLatin1Char('='));
      const QString campo = partes[k].left(igual), valor = descifra(partes[k].mid(igual + 1));
      const int ancho = igual > 0 ? anchoCampo(f.Observaciones, campo) : -1;
      if (ancho < 0 || valor.size() > ancho ||
          (campo == QLatin1String("FECHA") &&
           !QDate::fromString(valor, QStringLiteral("yyyyMMdd")).isValid()))
        rechaza(QStringLiteral("línea %1, campo «%2»").arg(i + 1).arg(campo.left(20)));
      f.Campos.append({campo, valor});
    }
    hoja.Filas.append(f);
  }
  return hoja;
}

void GrabaNotasLeidas(data::TableDataset& notas, data::TableDataset& obs,
                      const HojaNotasGrabada& hoja, const std::function<void(int)>& trasFila,
                      const core::InstallRoot* raiz) {
  if (hoja.Filas.isEmpty()) return;
  Bloqueos bloqueos(notas, obs, hoja);
  // Recorded in the year the grades go into: the folder of its ALUMNOT.
  TrabajoPendiente trabajo(QFileInfo(notas.tablePath()).absolutePath(), kTipo,
                           ArgumentosNotasLeidas(hoja), raiz);
  escribe(notas, obs, hoja, trasFila);
  trabajo.Terminado();
}

QStringList TerminaNotasLeidas(const data::Databases& bases, const QString& carpetaDatos) {
  QStringList lineas;
  if (carpetaDatos.isEmpty()) return lineas;
  const auto terminaHoja = [&](const QStringList& argumentos) {
    const HojaNotasGrabada hoja = HojaDeArgumentos(argumentos);
    termina(bases, hoja);
    lineas << terminada(hoja);
  };
  try {
    // A record that is not a sheet's is set aside there, and said.
    CompletaAbandonados(carpetaDatos, kTipo, terminaHoja, Vivos::Esperan, &lineas);
  } catch (const core::UserError& e) {
    lineas << QStringLiteral(
                  "No se ha podido terminar la grabación de unas notas leídas que se interrumpió "
                  "(%1); se intentará de nuevo en el próximo arranque.")
                  .arg(e.message());
  }
  return lineas;
}

void registrarNotasLeidas(RegistroFormularios& registro) {
  // A pending-work routine, run after whatever a restore cut short is put right and the indexes
  // are checked; the pending work reports only what fails, so the routine says itself which
  // sheet it finished.
  registro.trabajo(kTipo, [](ContextoPrincipal& p, const QStringList& argumentos) {
    const HojaNotasGrabada hoja = HojaDeArgumentos(argumentos);
    termina(p.Bases, hoja);
    ui::information(nullptr, terminada(hoja));
  });
}

}  // namespace tav::common
