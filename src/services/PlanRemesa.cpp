// The sealed plan of a remittance and the carrying out of it: the plan kept in the data folder
// under the seal of the workstation that made it, its steps carried out (the bank file, the rows
// of REMESAS, the marks) once and safely again after a kill, the finishing of a remittance cut
// short at the next start, and the numbers of remittances. The making and cancelling of a
// remittance are in Remesas.cpp; what both share is in PlanRemesa.h.
#include "services/PlanRemesa.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "common/ClaveCorreo.h"
#include "common/ContextoPrincipal.h"
#include "common/LecturaTrabajo.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"
#include "services/Remesas.h"

namespace tav::services::remesas {

QString txt(const Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString().trimmed();
}

QString ruta(const QString& carpeta, const QString& tabla) { return QDir(carpeta).filePath(tabla); }

// A file's path as REMESAS keeps it, so that two spellings of one file compare equal.
QString Absoluta(const QString& fichero) {
  return QDir::cleanPath(QFileInfo(fichero).absoluteFilePath());
}

common::BloqueoDeTrabajo::Mensajes MensajesBloqueo() {
  return {QStringLiteral("No se puede bloquear %1: no se ha hecho nada."),
          QStringLiteral(
              "Se está elaborando o anulando una remesa en otro puesto. Inténtelo de nuevo.")};
}

std::unique_ptr<common::BloqueoDeTrabajo> Bloquea(const QString& carpeta,
                                                  const core::InstallRoot* nombres) {
  return std::make_unique<common::BloqueoDeTrabajo>(
      carpeta, kBloqueoRemesas, kTrabajoRemesa, nullptr, false, MensajesBloqueo(),
      QList<common::BloqueoDeTrabajo::PorPasos>{}, nombres);
}

// The table of the marks each remittance set; folders of earlier years may lack it.
std::unique_ptr<Table> AbreRemesas(const QString& carpeta) {
  const QString r = ruta(carpeta, kTablaRemesas);
  if (!Table::exists(r))
    Table::create(r, common::loadTableSchema(kTablaRemesas, common::FolderKind::Data).def);
  return Table::open(r, {OpenMode::Shared});
}

namespace {

QString FicheroPlan(const QString& carpeta, int numero) {
  return ruta(carpeta, QStringLiteral("REMESA%1.PLN").arg(numero, 6, 10, QLatin1Char('0')));
}

// The plan lies in the data folder, which every workstation writes, and says which file to write
// and with what: it is sealed under the key of the workstation that made it (common/ClaveCorreo.h),
// bound to the data folder and the remittance's number, and only a plan that opens under this
// workstation's key is ever carried out. The seal is a keyed MAC over the plan as written; the key
// id tells a plan of another workstation from one that was altered or planted.
const QByteArray kCabeceraPlan = QByteArrayLiteral("TAV32-REMESA-2");
constexpr qint64 kMaxPlan = qint64(256) << 20;

void IniciaSodium() {
  if (sodium_init() < 0)
    throw core::UserError(QStringLiteral("No se puede iniciar la biblioteca criptográfica"));
}

// A key of its own for the plans, derived from the workstation's, and a name for it that does
// not give it away.
QByteArray Derivada(const QByteArray& llave, const QByteArray& para, int bytes) {
  QByteArray out(bytes, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                     reinterpret_cast<const unsigned char*>(para.constData()), size_t(para.size()),
                     reinterpret_cast<const unsigned char*>(llave.constData()),
                     size_t(llave.size()));
  return out;
}

QByteArray IdLlave(const QByteArray& llave) {
  return Derivada(llave, QByteArrayLiteral("TAV32 id de la llave de las remesas"), 8).toHex();
}

QByteArray TextoSellado(const QString& carpeta, int numero, const QByteArray& cuerpo) {
  return kCabeceraPlan + '|' + QFileInfo(carpeta).canonicalFilePath().toUtf8() + '|' +
         QByteArray::number(numero) + '|' + cuerpo;
}

QByteArray ClaveSello(const QByteArray& llave) {
  return Derivada(llave, QByteArrayLiteral("TAV32 sello de los planes de remesa"),
                  crypto_auth_KEYBYTES);
}

QByteArray Sello(const QByteArray& llave, const QByteArray& texto) {
  const QByteArray clave = ClaveSello(llave);
  QByteArray mac(crypto_auth_BYTES, '\0');
  crypto_auth(reinterpret_cast<unsigned char*>(mac.data()),
              reinterpret_cast<const unsigned char*>(texto.constData()),
              static_cast<unsigned long long>(texto.size()),
              reinterpret_cast<const unsigned char*>(clave.constData()));
  return mac;
}

}  // namespace

void GuardaPlan(const QString& carpeta, const QString& carpetaPuesto, const Plan& p) {
  QJsonArray marcas;
  for (const Marca& m : p.Marcas)
    marcas.append(QJsonArray{double(m.Registro), m.ExpedCC, m.Pagador, m.Concepto});
  const QJsonObject o{{"numero", p.Numero}, {"mes", p.Mes}, {"concepto", p.Concepto},
                      {"fichero", p.Fichero}, {"bytes", QString::fromLatin1(p.Bytes.toBase64())},
                      {"marcas", marcas}};
  const QByteArray cuerpo = QJsonDocument(o).toJson(QJsonDocument::Compact);
  IniciaSodium();
  const QByteArray llave = common::LlavePuestoCreando(carpetaPuesto);
  const QByteArray cabecera = kCabeceraPlan + ' ' + IdLlave(llave) + ' ' +
                              Sello(llave, TextoSellado(carpeta, p.Numero, cuerpo)).toHex() + '\n';
  // The plan holds the bank file's bytes (names and accounts): owner-only, and written where a
  // link at its name cannot lead it.
  core::replacePrivateFile(FicheroPlan(carpeta, p.Numero), cabecera + cuerpo);
}

namespace {

enum class EstadoPlan {
  Ninguno,  // no plan: the work was carried out already
  Propio,   // sealed by this workstation: to be carried out
  Ajeno,    // sealed under another workstation's key: that workstation carries it out
  Falso,    // neither: altered or planted, never carried out
};

EstadoPlan LeePlan(const QString& carpeta, const QString& carpetaPuesto, int numero, Plan* p,
                   QString* motivo) {
  const QFileInfo info(FicheroPlan(carpeta, numero));
  if (!info.exists() && !info.isSymLink()) return EstadoPlan::Ninguno;
  const auto falso = [&](const QString& por) {
    *motivo = por;
    return EstadoPlan::Falso;
  };
  if (info.isSymLink() || !info.isFile())
    return falso(QStringLiteral("no es un fichero corriente"));
  std::optional<QByteArray> leido;
  try {
    leido = core::readPlainFile(info.filePath(), kMaxPlan + 1);
  } catch (const core::NotAPlainFileError&) {
    return falso(QStringLiteral("no es un fichero corriente"));
  } catch (const core::IoError&) {
  }
  if (!leido) return falso(QStringLiteral("no se puede leer"));
  const QByteArray todo = *leido;
  const qsizetype salto = todo.indexOf('\n');
  const QList<QByteArray> cabecera = todo.left(salto).split(' ');
  if (todo.size() > kMaxPlan || salto < 0 || cabecera.size() != 3 || cabecera[0] != kCabeceraPlan)
    return falso(QStringLiteral("no es un plan sellado de este programa"));
  const QByteArray cuerpo = todo.mid(salto + 1);
  IniciaSodium();
  const std::optional<QByteArray> llave = common::LlavePuesto(carpetaPuesto);
  if (!llave || cabecera[1] != IdLlave(*llave)) return EstadoPlan::Ajeno;
  const QByteArray mac = QByteArray::fromHex(cabecera[2]);
  const QByteArray texto = TextoSellado(carpeta, numero, cuerpo);
  const QByteArray clave = ClaveSello(*llave);
  if (mac.size() != crypto_auth_BYTES ||
      crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac.constData()),
                         reinterpret_cast<const unsigned char*>(texto.constData()),
                         static_cast<unsigned long long>(texto.size()),
                         reinterpret_cast<const unsigned char*>(clave.constData())) != 0)
    return falso(
        QStringLiteral("su sello no es válido: se ha modificado o no lo ha hecho este "
                       "programa"));
  const QJsonObject o = QJsonDocument::fromJson(cuerpo).object();
  p->Numero = o["numero"].toInt();
  p->Mes = o["mes"].toInt();
  p->Concepto = o["concepto"].toInt();
  p->Fichero = o["fichero"].toString();
  p->Bytes = QByteArray::fromBase64(o["bytes"].toString().toLatin1());
  for (const QJsonValue& v : o["marcas"].toArray()) {
    const QJsonArray a = v.toArray();
    p->Marcas.append({std::uint32_t(a[0].toDouble()), a[1].toString(), a[2].toInt(), a[3].toInt()});
  }
  if (p->Numero != numero || p->Mes < 1 || p->Mes > kMeses ||
      !common::NombreSimple(QFileInfo(p->Fichero).fileName()) ||
      !QFileInfo(p->Fichero).isAbsolute())
    return falso(QStringLiteral("no se entiende"));
  return EstadoPlan::Propio;
}

// A plan that is not to be carried out, renamed where no run looks for plans (a link renamed is
// only a name): it is kept for whoever looks into it, and numbers no remittance.
QString PlanApartado(const QString& carpeta, int numero) {
  return ruta(carpeta, QStringLiteral("REMESA%1.APARTADO").arg(numero, 6, 10, QLatin1Char('0')));
}

}  // namespace

void ApartaPlan(const QString& carpeta, int numero) {
  const QString plan = FicheroPlan(carpeta, numero);
  const QFileInfo info(plan);
  if (!info.exists() && !info.isSymLink()) return;
  QString destino = PlanApartado(carpeta, numero);
  for (int n = 2; QFileInfo(destino).exists() || QFileInfo(destino).isSymLink(); ++n)
    destino = plan.left(plan.size() - 4) + QStringLiteral("-%1.APARTADO").arg(n);
  QFile::rename(plan, destino);
}

bool EsFilaApartada(const Record& r) {
  return r.value(QStringLiteral("REGISTRO")).toDouble() == 0 && txt(r, "EXPEDCC") == kApartada;
}

// A row of REMESAS as a mark: the month of a line, or (REGISTRO 0) the remittance's own row.
Marca MarcaDeFila(const Record& r) {
  return {std::uint32_t(r.value(QStringLiteral("REGISTRO")).toDouble()), txt(r, "EXPEDCC"),
          r.value(QStringLiteral("PAGADOR")).toInt(), r.value(QStringLiteral("CONCEPTO")).toInt(),
          r.value(QStringLiteral("FECHA")).toDate().isValid()};
}

FilasDeRemesa LeeFilas(Table& remesas, int numero) {
  FilasDeRemesa f;
  for (std::uint32_t n = 1; n <= remesas.recordCount(); ++n) {
    if (remesas.isDeleted(n)) continue;
    const Record r = remesas.read(n);
    if (r.value(QStringLiteral("NUMERO")).toInt() != numero) continue;
    if (const int mes = r.value(QStringLiteral("MES")).toInt(); mes >= 1 && mes <= kMeses)
      f.Mes = mes;
    if (EsFilaApartada(r)) {
      f.Apartada = true;
      continue;
    }
    const Marca m = MarcaDeFila(r);
    if (m.Registro == 0)
      f.Terminada = true;
    else
      f.Registros.insert(m.Registro);
    if (r.value(QStringLiteral("ANULADA")).toBool()) {
      f.Anulada = true;
      continue;
    }
    f.Vivas.append({n, m});
  }
  return f;
}

namespace {

// A plan of a remittance the SUPERVISOR set aside, whoever sealed it, is set aside and refused.
[[noreturn]] void RechazaApartada(const QString& carpeta, int numero) {
  ApartaPlan(carpeta, numero);
  throw common::TrabajoRechazado(
      QStringLiteral("la remesa nº %1 la apartó el SUPERVISOR: no se vuelve a hacer").arg(numero));
}

}  // namespace

// The work once planned and sealed; safe to run again after a cut at any point, and done once: a
// plan is carried out only for a remittance that REMESAS does not show finished, cancelled or set
// aside, so that a copy of it put back later (with a record) brings back neither its file nor its
// marks. Returns false, having written nothing, for a remittance already finished.
//
// Each month's row is written first, undated; it is dated just before the remittance marks that
// month, and a month found paid when the remittance comes to it (paid by hand meanwhile) keeps
// its row undated. A dated row is thus a month the remittance itself marked, which cancelling or
// setting it aside clears, and never one marked by hand: only a kill that falls between the date
// and the mark of one month, followed by a hand mark of that very month before the remittance is
// finished or set aside, could take the one for the other.
//
// The date costs a month a write (the rows' locks are one, for the run of rows the remittance
// appended), and is kept so: a row written once, dated with its mark, would
// have to be saved before the marks (the rows a batch appends count only once it is saved), and a
// kill among the marks would then leave dated every month not yet marked, any of them open to a
// hand mark taken for the remittance's.
bool EjecutaPlan(const QString& carpeta, const Plan& p, const std::function<void(int)>& corte) {
  const int numero = p.Numero;
  {
    auto remesas = AbreRemesas(carpeta);
    const FilasDeRemesa hechas = LeeFilas(*remesas, numero);
    if (hechas.Apartada) RechazaApartada(carpeta, numero);
    // Cancelled, whole or in part: what a cancelling undid is never done again.
    if (hechas.Anulada) {
      ApartaPlan(carpeta, numero);
      throw common::TrabajoRechazado(
          QStringLiteral("la remesa nº %1 ya está anulada: no se vuelve a hacer").arg(numero));
    }
    if (hechas.Terminada) {
      QFile::remove(FicheroPlan(carpeta, numero));
      return false;
    }
  }
  if (corte) corte(1);
  // The bank file in the folder chosen; whatever is at its name (a link included) is replaced,
  // never written through.
  core::replacePrivateFile(p.Fichero, p.Bytes);
  if (corte) corte(2);
  const QDate hoy = QDate::currentDate();  // one date for the run (each look-up reads the zone)
  const auto fila = [&](Table& remesas, const Marca& m) {
    Record r = remesas.blank();
    r.setValue(QStringLiteral("NUMERO"), numero);
    if (m.Registro == 0) r.setValue(QStringLiteral("FECHA"), hoy);  // a month's, once marked
    r.setValue(QStringLiteral("MES"), p.Mes);
    r.setValue(QStringLiteral("CONCEPTO"), m.Concepto);
    r.setValue(QStringLiteral("EXPEDCC"), m.ExpedCC);
    r.setValue(QStringLiteral("REGISTRO"), double(m.Registro));
    r.setValue(QStringLiteral("PAGADOR"), m.Pagador);
    r.setValue(QStringLiteral("ANULADA"), false);
    // A path longer than the field is kept cut: it then names no file, and the file is kept.
    if (m.Registro == 0) r.setValue(QStringLiteral("FICHERO"), Absoluta(p.Fichero).left(254));
    remesas.append(r);
  };
  {
    // The rows of the marks first, then the marks, each table saved once; a run cut short may
    // have written the rows already, and they are kept as they are.
    auto remesas = AbreRemesas(carpeta);
    const FilasDeRemesa hechas = LeeFilas(*remesas, numero);
    Table::Batch lote(*remesas);
    for (const Marca& m : p.Marcas)
      if (!hechas.Registros.contains(m.Registro)) fila(*remesas, m);
    lote.commit();
  }
  {
    // The marks, each month's row dated just before its mark. The rows of this remittance are
    // locked before either table is held, and both tables saved once.
    auto remesas = AbreRemesas(carpeta);
    QHash<std::uint32_t, std::uint32_t> sinFecha;  // line record -> its undated row
    std::vector<std::uint32_t> filas;
    for (const auto& [n, m] : LeeFilas(*remesas, numero).Vivas)
      if (m.Registro != 0 && !m.Puesta) {
        sinFecha.insert(m.Registro, n);
        filas.push_back(n);
      }
    // Appended together, the rows are one run: one lock for them all.
    Table::RecordLocks bloqueadas(*remesas);
    bloqueadas.take(std::move(filas));
    Table::Batch lote(*remesas);
    const auto fecha = [&](const Marca& m) {
      const auto n = sinFecha.constFind(m.Registro);
      if (n == sinFecha.constEnd()) return;
      Record r = remesas->read(*n);
      r.setValue(QStringLiteral("FECHA"), hoy);
      remesas->update(r);
    };
    MarcasFacturac(carpeta, p.Mes, false)
        .PonTodas(
            p.Marcas, true,
            [&] {
              if (corte) corte(3);
            },
            fecha);
    lote.commit();
  }
  {
    // The remittance's own row, naming no line, last: its concept and its bank file, which is
    // kept from being written over for as long as this row is not cancelled; with it there, the
    // remittance is finished.
    auto remesas = AbreRemesas(carpeta);
    Table::Batch lote(*remesas);
    fila(*remesas, Marca{0, {}, 0, p.Concepto});
    lote.commit();
  }
  QFile::remove(FicheroPlan(carpeta, numero));
  return true;
}

void TerminaRemesa(const QString& carpeta, const QString& carpetaPuesto, int numero) {
  Plan p;
  QString motivo;
  switch (LeePlan(carpeta, carpetaPuesto, numero, &p, &motivo)) {
    case EstadoPlan::Ninguno:
      return;  // carried out already
    case EstadoPlan::Propio:
      EjecutaPlan(carpeta, p, {});
      return;
    case EstadoPlan::Ajeno: {
      // Whoever sealed it, a remittance REMESAS shows finished, cancelled or set aside, or one
      // whose plan the office set aside before, is not made again: such a plan is set aside, not
      // waited for.
      const FilasDeRemesa hechas = LeeFilas(*AbreRemesas(carpeta), numero);
      if (hechas.Apartada) RechazaApartada(carpeta, numero);
      if (hechas.Terminada || hechas.Anulada || QFileInfo::exists(PlanApartado(carpeta, numero))) {
        ApartaPlan(carpeta, numero);
        throw common::TrabajoRechazado(
            QStringLiteral("la remesa nº %1 ya está terminada, anulada o apartada: no se vuelve a "
                           "hacer")
                .arg(numero));
      }
      throw PlanDeOtroPuesto(numero);
    }
    case EstadoPlan::Falso:
      ApartaPlan(carpeta, numero);
      throw common::TrabajoRechazado(QStringLiteral("el plan %1 de la remesa nº %2 %3")
                                         .arg(QFileInfo(FicheroPlan(carpeta, numero)).fileName())
                                         .arg(numero)
                                         .arg(motivo));
  }
}

int NumeroDelRegistro(const QStringList& a) {
  bool ok = false;
  const int n = a.value(0).toInt(&ok);
  if (!ok || n <= 0 || a.size() != 1)
    throw common::TrabajoRechazado(QStringLiteral("no nombra una remesa"));
  return n;
}

namespace {

// The numbers of the plans kept in the folder: remittances recorded and not yet carried out, and
// plans set aside (whose numbers are not given again).
QList<int> PlanesGuardados(const QString& carpeta) {
  static const QRegularExpression plan(QStringLiteral("^REMESA(\\d{6})(-\\d+)?\\.(PLN|APARTADO)$"),
                                       QRegularExpression::CaseInsensitiveOption);
  QList<int> out;
  for (const QString& f : QDir(carpeta).entryList(QDir::Files, QDir::Name)) {
    const auto m = plan.match(f);
    if (m.hasMatch()) out << m.captured(1).toInt();
  }
  return out;
}

}  // namespace

// The next number: above every remittance recorded and every plan not yet carried out.
int NumeroSiguiente(const QString& carpeta) {
  int mayor = 0;
  auto remesas = AbreRemesas(carpeta);
  for (std::uint32_t n = 1; n <= remesas->recordCount(); ++n)
    if (!remesas->isDeleted(n))
      mayor = std::max(mayor, remesas->read(n).value(QStringLiteral("NUMERO")).toInt());
  for (int n : PlanesGuardados(carpeta)) mayor = std::max(mayor, n);
  return mayor + 1;
}

}  // namespace tav::services::remesas

namespace tav::services {

using namespace remesas;

void registrarTrabajosRemesa(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoRemesa, [](common::ContextoPrincipal& c, const QStringList& a) {
    const int numero = NumeroDelRegistro(a);
    const auto bloqueo = Bloquea(c.PathDatos, &c.Raiz);
    TerminaRemesa(c.PathDatos, c.PathTerminal, numero);
  });
  registro.trabajo(kTrabajoAnula, [](common::ContextoPrincipal& c, const QStringList& a) {
    bool mesOk = false, conceptoOk = false;
    const int mes = a.value(0).toInt(&mesOk), concepto = a.value(1).toInt(&conceptoOk);
    if (a.size() != 2 || !mesOk || !conceptoOk || mes < 1 || mes > kMeses || concepto < 0 ||
        concepto > 7)
      throw common::TrabajoRechazado(QStringLiteral("no nombra un mes y un concepto"));
    auto bloqueo = Bloquea(c.PathDatos, &c.Raiz);
    Anula(c.PathDatos, mes, concepto, false);
  });
}

}  // namespace tav::services
