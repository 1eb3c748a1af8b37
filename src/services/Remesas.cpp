#include "services/Remesas.h"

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
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "common/Accesos.h"
#include "common/ClaveCorreo.h"
#include "common/ContextoPrincipal.h"
#include "common/LecturaTrabajo.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/FileLock.h"
#include "core/Files.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "services/InformeFacturacion.h"
#include "services/Recibos.h"

namespace tav::services {

using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

const QString kTrabajoRemesa = QStringLiteral("Remesa");
const QString kTrabajoAnula = QStringLiteral("AnulaRemesa");
const QString kTablaRemesas = QStringLiteral("REMESAS");

QString txt(const Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString().trimmed();
}

QString ruta(const QString& carpeta, const QString& tabla) { return QDir(carpeta).filePath(tabla); }

// A file's path as REMESAS keeps it, so that two spellings of one file compare equal.
QString Absoluta(const QString& fichero) {
  return QDir::cleanPath(QFileInfo(fichero).absoluteFilePath());
}

// One at a time per data folder: remittances and cancellings both read marks and set them.
const QString kBloqueoRemesas = QStringLiteral("REMESAS.LCK");

common::BloqueoDeTrabajo::Mensajes MensajesBloqueo() {
  return {QStringLiteral("No se puede bloquear %1: no se ha hecho nada."),
          QStringLiteral(
              "Se está elaborando o anulando una remesa en otro puesto. Inténtelo de nuevo.")};
}

std::unique_ptr<core::FileLock> Bloquea(const QString& carpeta) {
  auto l = std::make_unique<core::FileLock>(ruta(carpeta, kBloqueoRemesas));
  const auto r = l->tryLock(10000);
  if (r == core::FileLock::Result::Error)
    throw core::UserError(MensajesBloqueo().sinBloqueo.arg(QDir::toNativeSeparators(l->path())));
  if (r != core::FileLock::Result::Locked) throw core::UserError(MensajesBloqueo().ocupado);
  return l;
}

// The table of the marks each remittance set; folders of earlier years may lack it.
std::unique_ptr<Table> AbreRemesas(const QString& carpeta) {
  const QString r = ruta(carpeta, kTablaRemesas);
  if (!Table::exists(r))
    Table::create(r, common::loadTableSchema(kTablaRemesas, common::FolderKind::Data).def);
  return Table::open(r, {OpenMode::Shared});
}

// One month of one line that a remittance marks paid.
struct Marca {
  std::uint32_t Registro = 0;  // the line's record number in FACTURAC
  QString ExpedCC;             // checked again before the mark is set or cleared
  int Pagador = 0;
  int Concepto = 0;
  // Of a row of REMESAS: the remittance set this month's mark itself (the row is dated). A month
  // found paid when the remittance came to it was paid by hand, and is never its to clear.
  bool Puesta = false;
};

QString FicheroPlan(const QString& carpeta, int numero) {
  return ruta(carpeta, QStringLiteral("REMESA%1.PLN").arg(numero, 6, 10, QLatin1Char('0')));
}

struct Plan {
  int Numero = 0, Mes = 0, Concepto = 0;
  QString Fichero;  // the bank file: a plain name in the folder the user chose
  QByteArray Bytes;
  QList<Marca> Marcas;
};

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

// The months of FACTURAC that remittances mark, set and cleared on the table itself: a mark
// touches one logical field of a line already found, and the fields are looked up once per run.
class MarcasFacturac {
 public:
  MarcasFacturac(const QString& carpeta, int mes, bool soloLectura)
      : t_(Table::open(ruta(carpeta, QStringLiteral("FACTURAC")),
                       {soloLectura ? OpenMode::ReadOnly : OpenMode::Shared})),
        exped_(t_->fieldIndex(QStringLiteral("EXPED"))),
        cc_(t_->fieldIndex(QStringLiteral("CC"))),
        pagado_(t_->fieldIndex(QStringLiteral("P_") + AbreviaturaMes(mes))) {}

  // Whether the line at `m.Registro` is still `m`'s line and its month is paid.
  bool Pagada(const Marca& m) const {
    Record r;
    return Lee(m, &r) && r.value(pagado_).toBool();
  }
  // Whether that month is paid and the remittance of row `m` paid it: what cancelling or setting
  // aside the remittance clears.
  bool PagadaPorRemesa(const Marca& m) const { return m.Puesta && Pagada(m); }

  // Sets or clears the months of `marcas` as Pon does, saved as one write of the table: the lines
  // are locked first (a line's lock is never waited for while the table is held), then the marks
  // are stored in one batch. `aMitad` is called half-way through them; `antes`, when given, just
  // before each mark is stored (not for a line that is no longer its own or already so).
  void PonTodas(const QList<Marca>& marcas, bool pagado, const std::function<void()>& aMitad,
                const std::function<void(const Marca&)>& antes = {}) {
    Table::RecordLocks bloqueadas(*t_);
    for (const Marca& m : marcas)
      if (Existe(m.Registro)) bloqueadas.take(m.Registro);
    Table::Batch lote(*t_);
    // The lines read in one go, under their locks and the table's: what is stored now.
    std::uint32_t primera = UINT32_MAX, ultima = 0;
    for (const Marca& m : marcas)
      if (Existe(m.Registro)) {
        primera = std::min(primera, m.Registro);
        ultima = std::max(ultima, m.Registro);
      }
    const qsizetype largo = t_->recordLength();
    QByteArray imagenes;
    std::uint32_t leidas = 0;
    if (ultima != 0) {
      imagenes.resize(qsizetype(ultima - primera + 1) * largo);
      leidas = t_->readRecords(primera, ultima - primera + 1, imagenes.data());
    }
    int hechas = 0;
    for (const Marca& m : marcas) {
      if (aMitad && hechas++ == marcas.size() / 2) aMitad();
      const bool leida = m.Registro >= primera && m.Registro - primera < leidas;
      char* imagen = leida ? imagenes.data() + qsizetype(m.Registro - primera) * largo : nullptr;
      Guarda(m, pagado, imagen, antes);
    }
    lote.commit();
  }

  // Sets or clears the month when the line is still `m`'s and the month is not so already.
  void Pon(const Marca& m, bool pagado) {
    if (!Existe(m.Registro)) return;
    Table::RecordLocks bloqueada(*t_);
    bloqueada.take(m.Registro);
    Guarda(m, pagado);  // read under the lock: what is stored now
  }

 private:
  bool Existe(std::uint32_t n) const { return n != 0 && n <= t_->recordCount(); }

  // Stores the month as `pagado` when the line is still `m`'s and the month is not so already,
  // calling `antes` first. `imagen`, when given, is the line as stored now, and is kept so after
  // the write.
  void Guarda(const Marca& m, bool pagado, char* imagen = nullptr,
              const std::function<void(const Marca&)>& antes = {}) {
    Record r;
    if (!Lee(m, &r, imagen) || r.value(pagado_).toBool() == pagado) return;
    if (antes) antes(m);
    r.setValue(pagado_, pagado);
    t_->update(r);
    if (imagen) std::memcpy(imagen, r.raw().constData(), size_t(r.raw().size()));
  }

  // The record at `m.Registro` when it is live and still `m`'s line; from `imagen` when given
  // (its image as stored now).
  bool Lee(const Marca& m, Record* r, const char* imagen = nullptr) const {
    if (!Existe(m.Registro)) return false;
    *r = imagen ? t_->recordFromRaw(m.Registro, imagen) : t_->read(m.Registro);
    if (r->isDeleted()) return false;
    const auto texto = [&](int campo) { return core::trimRight(r->value(campo).toString()); };
    return texto(exped_) + texto(cc_) == m.ExpedCC;
  }

  std::unique_ptr<Table> t_;
  int exped_, cc_, pagado_;
};

// A plan that is not to be carried out, renamed where no run looks for plans (a link renamed is
// only a name): it is kept for whoever looks into it, and numbers no remittance.
QString PlanApartado(const QString& carpeta, int numero) {
  return ruta(carpeta, QStringLiteral("REMESA%1.APARTADO").arg(numero, 6, 10, QLatin1Char('0')));
}

void ApartaPlan(const QString& carpeta, int numero) {
  const QString plan = FicheroPlan(carpeta, numero);
  const QFileInfo info(plan);
  if (!info.exists() && !info.isSymLink()) return;
  QString destino = PlanApartado(carpeta, numero);
  for (int n = 2; QFileInfo(destino).exists() || QFileInfo(destino).isSymLink(); ++n)
    destino = plan.left(plan.size() - 4) + QStringLiteral("-%1.APARTADO").arg(n);
  QFile::rename(plan, destino);
}

// A remittance the SUPERVISOR set aside is kept so in REMESAS, the year's own record of its
// remittances, and not only by its plan's name: a row of its number naming no line (as its own
// row does), cancelled, with this text in EXPEDCC. It is written before the plan is renamed, under
// the remittances' lock, and no plan of that number, nor copy of one, is carried out after it.
const QString kApartada = QStringLiteral("APARTADA");

bool EsFilaApartada(const Record& r) {
  return r.value(QStringLiteral("REGISTRO")).toDouble() == 0 && txt(r, "EXPEDCC") == kApartada;
}

// A row of REMESAS as a mark: the month of a line, or (REGISTRO 0) the remittance's own row.
Marca MarcaDeFila(const Record& r) {
  return {std::uint32_t(r.value(QStringLiteral("REGISTRO")).toDouble()), txt(r, "EXPEDCC"),
          r.value(QStringLiteral("PAGADOR")).toInt(), r.value(QStringLiteral("CONCEPTO")).toInt(),
          r.value(QStringLiteral("FECHA")).toDate().isValid()};
}

// What REMESAS holds of remittance `numero`.
struct FilasDeRemesa {
  bool Terminada = false;         // its own row is there: the last thing a run of its plan writes
  bool Anulada = false;           // some row of it has been cancelled
  bool Apartada = false;          // the SUPERVISOR set it aside
  QSet<std::uint32_t> Registros;  // the lines it has a row for
  QList<std::pair<std::uint32_t, Marca>> Vivas;  // its rows not cancelled, by record number
  int Mes = 0;
};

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

// Who may give up a remittance left unfinished by a workstation that is gone, and where.
const QString kQuienLaAparta = QStringLiteral(
    "Si ese puesto ya no existe o se ha reinstalado, el SUPERVISOR puede apartarla desde "
    "«Facturación: Remesas y Recibos», al pulsar la remesa electrónica.");

// What the office is told of a pending remittance (RemesasPendientes) that cancelling leaves.
QString RemesaQueNoSeAnula(int numero) {
  return QStringLiteral(
             "La remesa nº %1 está sin terminar y no se anula: lo que haya marcado sigue "
             "marcado. Se terminará cuando el puesto que la empezó vuelva a abrir el "
             "curso. ")
             .arg(numero) +
         kQuienLaAparta;
}

// A plan of a remittance the SUPERVISOR set aside, whoever sealed it, is set aside and refused.
[[noreturn]] void RechazaApartada(const QString& carpeta, int numero) {
  ApartaPlan(carpeta, numero);
  throw common::TrabajoRechazado(
      QStringLiteral("la remesa nº %1 la apartó el SUPERVISOR: no se vuelve a hacer").arg(numero));
}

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
    Table::RecordLocks bloqueadas(*remesas);
    for (const auto& [n, m] : LeeFilas(*remesas, numero).Vivas)
      if (m.Registro != 0 && !m.Puesta) {
        sinFecha.insert(m.Registro, n);
        bloqueadas.take(n);
      }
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

// What refuses a plan sealed under another key than this workstation's, or sealed by a
// workstation that has lost its key: only that workstation could carry it out.
class PlanDeOtroPuesto : public core::UserError {
 public:
  explicit PlanDeOtroPuesto(int numero)
      : core::UserError(
            QStringLiteral("La remesa nº %1 se empezó en otro puesto y está sin terminar: se "
                           "terminará cuando ese puesto vuelva a abrir el curso. Hasta entonces "
                           "no se puede hacer otra remesa. ")
                .arg(numero) +
            kQuienLaAparta),
        Numero(numero) {}
  int Numero;
};

// Carries out the plan of the recorded remittance `numero`, when it is this workstation's. A plan
// of another workstation is left to it (PlanDeOtroPuesto); one that is altered or planted, or
// whose remittance has been cancelled, is refused (common::TrabajoRechazado) and nothing of it
// is done.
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

// Whether the file at `fichero` may be written over: it was written by remittances and every one
// of them has been cancelled. A file no remittance of the year names is kept (last year's, or one
// the office put there): the bank may still be sent it.
bool SoloDeRemesasAnuladas(Table& remesas, const QString& fichero) {
  const QString buscado = Absoluta(fichero);
  bool alguna = false;
  for (std::uint32_t n = 1; n <= remesas.recordCount(); ++n) {
    if (remesas.isDeleted(n)) continue;
    const Record r = remesas.read(n);
    if (r.value(QStringLiteral("REGISTRO")).toDouble() != 0 || txt(r, "FICHERO") != buscado) continue;
    if (!r.value(QStringLiteral("ANULADA")).toBool()) return false;
    alguna = true;
  }
  return alguna;
}

// Where this run's bank file goes: the name asked for when nothing there is to be kept, else the
// first free "name_2.ext", "name_3.ext"... beside it. `sustituye` tells whether a file of
// remittances all cancelled is there, to be replaced.
QString FicheroLibre(const QString& carpetaDatos, const QString& pedido, bool* sustituye) {
  auto remesas = AbreRemesas(carpetaDatos);
  const QFileInfo f(pedido);
  const QString extension = f.suffix().isEmpty() ? QString() : u'.' + f.suffix();
  QString candidato = pedido;
  for (int n = 2; QFileInfo::exists(candidato) && !SoloDeRemesasAnuladas(*remesas, candidato); ++n)
    candidato = f.dir().filePath(f.completeBaseName() + u'_' + QString::number(n) + extension);
  *sustituye = QFileInfo::exists(candidato);
  return candidato;
}

bool CuentaCompleta(const Record& p) {
  return (txt(p, "ENTIDAD") + txt(p, "OFICINA") + txt(p, "CONTROL") + txt(p, "CUENTA")).size() == 20;
}

struct FilaListado {
  QString Tncgaan, Alumno, Exped, Turno, Nivel, Curso, Grupo, Pagador, Dni, Cuenta;
  Centimos Importe = 0;
};

// TmpReme1, the rows the remittance listing prints: a scratch table made anew by each run.
QString EscribeListado(const QString& carpetaPuesto, const QList<FilaListado>& filas) {
  using dbf::FieldDef;
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TNCGAAN"), 51), FieldDef::C(QStringLiteral("ALUMNO"), 40),
                FieldDef::C(QStringLiteral("EXPED"), 6),    FieldDef::C(QStringLiteral("TURNO"), 1),
                FieldDef::C(QStringLiteral("NIVEL"), 5),    FieldDef::C(QStringLiteral("CURSO"), 3),
                FieldDef::C(QStringLiteral("GRUPO"), 2),    FieldDef::C(QStringLiteral("PAGADOR"), 40),
                FieldDef::C(QStringLiteral("DNI"), 10),     FieldDef::C(QStringLiteral("CUENTA"), 23),
                FieldDef::C(QStringLiteral("CONCEPTO"), 40), FieldDef::N(QStringLiteral("IMPORTE"), 12, 2)};
  def.tags << common::makeTag(QStringLiteral("TNCGAAN"), QStringLiteral("TNCGAAN"), false, false);
  const QString r = ruta(carpetaPuesto, QStringLiteral("TmpReme1"));
  data::createScratchTable(r, def);
  auto t = Table::open(r, {OpenMode::Exclusive});
  for (const FilaListado& f : filas) {
    Record row = t->blank();
    row.setValue(QStringLiteral("TNCGAAN"), f.Tncgaan.left(51));
    row.setValue(QStringLiteral("ALUMNO"), f.Alumno.left(40));
    row.setValue(QStringLiteral("EXPED"), f.Exped);
    row.setValue(QStringLiteral("TURNO"), f.Turno);
    row.setValue(QStringLiteral("NIVEL"), f.Nivel);
    row.setValue(QStringLiteral("CURSO"), f.Curso);
    row.setValue(QStringLiteral("GRUPO"), f.Grupo);
    row.setValue(QStringLiteral("PAGADOR"), f.Pagador);
    row.setValue(QStringLiteral("DNI"), f.Dni);
    row.setValue(QStringLiteral("CUENTA"), f.Cuenta);
    row.setValue(QStringLiteral("IMPORTE"), AEuros(f.Importe));
    t->append(row);
  }
  return t->path();
}

// The remittances of month `mes` whose work is still pending, on this workstation or another:
// recorded, and shown by REMESAS begun but not finished, cancelled or set aside. Cancelling the
// month leaves them alone (their workstation finishes them, or the SUPERVISOR sets them aside):
// clearing their marks would give them up as setting aside does, at the word of any user.
QSet<int> RemesasPendientes(const QString& carpeta, Table& remesas, int mes) {
  QSet<int> out;
  for (const common::TrabajoRegistrado& t : common::TrabajosRegistrados(carpeta, kTrabajoRemesa)) {
    bool ok = false;
    const int numero = t.Argumentos.value(0).toInt(&ok);
    if (!ok || numero <= 0 || t.Argumentos.size() != 1) continue;
    const FilasDeRemesa f = LeeFilas(remesas, numero);
    if (f.Mes == mes && !f.Terminada && !f.Anulada && !f.Apartada) out.insert(numero);
  }
  return out;
}

// The rows of month `mes` and concept `concepto` of remittances not cancelled yet, with their
// REMESAS record numbers; none of the remittances `dejadas`.
QList<std::pair<std::uint32_t, Marca>> MarcasVivas(Table& remesas, int mes, int concepto,
                                                   const QSet<int>& dejadas) {
  QList<std::pair<std::uint32_t, Marca>> out;
  for (std::uint32_t n = 1; n <= remesas.recordCount(); ++n) {
    if (remesas.isDeleted(n)) continue;
    const Record r = remesas.read(n);
    if (r.value(QStringLiteral("MES")).toInt() != mes ||
        r.value(QStringLiteral("ANULADA")).toBool() ||
        dejadas.contains(r.value(QStringLiteral("NUMERO")).toInt()))
      continue;
    const Marca m = MarcaDeFila(r);
    if (concepto != 0 && m.Concepto != concepto) continue;
    out.append({n, m});
  }
  return out;
}

// Clears the marks the rows `filas` of REMESAS set themselves (still set, of lines still theirs)
// and cancels the rows; when `soloContar`, only counts those marks. Returns how many.
int AnulaFilas(Table& remesas, MarcasFacturac& facturac,
               const QList<std::pair<std::uint32_t, Marca>>& filas, bool soloContar,
               const std::function<void(int, int)>& avance = {}) {
  int cuantas = 0, hechas = 0;
  for (const auto& [n, m] : filas) {
    if (avance) avance(hechas++, int(filas.size()));
    if (facturac.PagadaPorRemesa(m)) {
      ++cuantas;
      if (!soloContar) facturac.Pon(m, false);
    }
    if (soloContar) continue;
    // Locked before it is read: a row read first could be saved by another handle in between,
    // and writing the old image back would undo that save.
    Table::RecordLocks bloqueo(remesas);
    bloqueo.take(n);
    Record r = remesas.read(n);
    r.setValue(QStringLiteral("ANULADA"), true);
    remesas.update(r);
  }
  if (avance) avance(int(filas.size()), int(filas.size()));  // the gauge ends full
  return cuantas;
}

// Cancels the remittances of month `mes` and concept `concepto`, but those still pending, which
// go to `dejadas` when given.
int Anula(const QString& carpeta, int mes, int concepto, bool soloContar,
          const std::function<void(int, int)>& avance = {}, QList<int>* dejadas = nullptr) {
  auto remesas = AbreRemesas(carpeta);
  MarcasFacturac facturac(carpeta, mes, soloContar);
  const QSet<int> pendientes = RemesasPendientes(carpeta, *remesas, mes);
  if (dejadas) {
    *dejadas = pendientes.values();
    std::sort(dejadas->begin(), dejadas->end());
  }
  return AnulaFilas(*remesas, facturac, MarcasVivas(*remesas, mes, concepto, pendientes),
                    soloContar, avance);
}

}  // namespace

ResultadoRemesa HazRemesa(const PeticionRemesa& p) {
  ResultadoRemesa res;
  res.Error = FaltanDatosCabecera(p.Datos, p.Vencimiento);
  if (!res.Error.isEmpty()) return res;
  // The plan is sealed with the workstation's key, kept in its folder.
  if (p.CarpetaPuesto.isEmpty() || !QFileInfo(p.CarpetaPuesto).isDir()) {
    res.Error = QStringLiteral("No existe la carpeta del puesto: no se ha hecho la remesa.");
    return res;
  }
  const QFileInfo destino(p.Fichero);
  if (!common::NombreSimple(destino.fileName()) || !destino.dir().exists() ||
      !QFileInfo(destino.absolutePath()).isWritable() ||
      (destino.exists() && !destino.isWritable())) {
    res.Error = QStringLiteral("No se puede escribir el fichero de la remesa en %1").arg(p.Fichero);
    return res;
  }

  // A remittance killed once recorded is carried out before anything is read, not left to the
  // next start: this run must see its marks, and its file name is taken. Only recorded work is:
  // a plan without its record is nobody's. A record that cannot be carried out is set aside, and
  // the run goes on; one of another workstation stops it, and the office may set it aside.
  std::optional<common::BloqueoDeTrabajo> bloqueo;
  try {
    bloqueo.emplace(
        p.CarpetaDatos, kBloqueoRemesas, kTrabajoRemesa,
        [&](const QStringList& a) {
          TerminaRemesa(p.CarpetaDatos, p.CarpetaPuesto, NumeroDelRegistro(a));
        },
        true, MensajesBloqueo());
  } catch (const PlanDeOtroPuesto& e) {
    res.Error = e.message();
    res.PendienteDeOtroPuesto = e.Numero;
    return res;
  }
  res.Avisos = bloqueo->Apartados();
  // Opened for writing now: a table that cannot be written stops the run before anything.
  const data::Databases carpetas;  // the data folder is named by its path
  auto facturac = data::openTable(carpetas, p.CarpetaDatos, QStringLiteral("FACTURAC"),
                                  QStringLiteral("EXPED"), data::Access::Writable);
  auto pagador = Table::open(ruta(p.CarpetaDatos, QStringLiteral("PAGADOR")), {OpenMode::ReadOnly});
  auto alumnos = Table::open(ruta(p.CarpetaDatos, QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  dbf::Cursor alumno(*alumnos, QStringLiteral("EXPED"));

  Remesa remesa{p.Datos, p.Vencimiento, p.CerosImportes, {}};
  Plan plan;
  plan.Mes = p.Mes;
  plan.Concepto = p.Concepto;
  QList<FilaListado> listado;
  const QString mes = core::monthName(p.Mes).toUpper();
  dbf::Cursor pagadores(*pagador, QStringLiteral("DNI"));
  const auto todos = pagadores.snapshot();
  // Every pupil's lines, from one walk of FACTURAC in EXPED order: a range set and walked per
  // payer costs a seek and a fresh read of the dataset's rows each time.
  QHash<QString, QList<std::pair<std::uint32_t, LineaFacturacion>>> lineas;
  const LectorLineas lector(*facturac);
  for (bool hay = facturac->first(); hay && !facturac->eof(); hay = facturac->next()) {
    LineaFacturacion l = lector.Leer();
    lineas[l.Exped].append({facturac->recno(), std::move(l)});
  }
  facturac.reset();
  const QList<std::pair<std::uint32_t, LineaFacturacion>> ninguna;
  int hechos = 0;
  for (std::uint32_t n : todos) {
    if (p.Avance) p.Avance(hechos++, int(todos.size()));
    const Record pr = pagador->read(n);
    if (!pr.value(QStringLiteral("DOMBANCO")).toBool() || !CuentaCompleta(pr)) continue;
    const QString exped = txt(pr, "EXPED");
    const int num = pr.value(QStringLiteral("NUM")).toInt();
    QList<ConceptoRecibo> conceptos;
    QList<Marca> marcas;
    Centimos suma = 0;
    const auto delAlumno = lineas.constFind(exped);
    for (const auto& [registro, l] : delAlumno == lineas.constEnd() ? ninguna : *delAlumno) {
      if (p.Concepto != 0 && l.Concepto != p.Concepto) continue;
      if (l.Pagado[p.Mes - 1] || !l.DelPagador(p.Mes, exped, num)) continue;
      conceptos.append({l.Concepto, l.Descripcion, l.Importe[p.Mes - 1]});
      marcas.append({registro, l.ExpedCC(), num, l.Concepto});
      suma += l.Importe[p.Mes - 1];
    }
    // Months of a payer not charged stay unpaid: nothing is marked that the bank was not sent.
    if (suma <= 0 || !alumno.findKey(exped)) continue;
    const Record a = alumno.record();
    CargoRemesa c{exped,           txt(pr, "NOMBRE"),    txt(pr, "ENTIDAD"),
                  txt(pr, "OFICINA"), txt(pr, "CONTROL"), txt(pr, "CUENTA"),
                  txt(pr, "DIRECCION"), txt(pr, "LOCALIDAD"), txt(pr, "CP"),
                  suma,            TextosRecibo(mes, conceptos)};
    remesa.Cargos.append(c);
    plan.Marcas += marcas;
    res.Total += suma;
    const auto campo = [&](const char* f) { return a.value(QLatin1String(f)).toString(); };
    listado.append({campo("TURNO") + campo("NIVEL") + campo("CURSO") + campo("GRUPO") +
                        campo("APELLIDO1") + campo("APELLIDO2") + campo("NOMBRE"),
                    NombreAlumno({}, txt(a, "APELLIDO1"), txt(a, "APELLIDO2"), txt(a, "NOMBRE")),
                    exped, txt(a, "TURNO"), txt(a, "NIVEL"), txt(a, "CURSO"), txt(a, "GRUPO"),
                    c.Nombre, txt(pr, "DNI"),
                    CuentaConGuiones(c.Entidad, c.Oficina, c.Control, c.Cuenta), suma});
  }

  if (p.Avance) p.Avance(int(todos.size()), int(todos.size()));  // the gauge ends full

  plan.Bytes = FicheroCuaderno19(remesa, &res.Error);
  if (!res.Error.isEmpty()) return res;
  // Nothing to charge (a second run of the month, two workstations at once): no file, no
  // listing, no number; the earlier remittance's file and listing stay as they are.
  if (remesa.Cargos.isEmpty()) return res;

  bool sustituye = false;
  plan.Fichero = FicheroLibre(p.CarpetaDatos, p.Fichero, &sustituye);
  plan.Numero = NumeroSiguiente(p.CarpetaDatos);
  // Recorded before the plan is kept: every plan then has its record, and the next start carries
  // it out.
  common::TrabajoPendiente trabajo(p.CarpetaDatos, kTrabajoRemesa, {QString::number(plan.Numero)});
  GuardaPlan(p.CarpetaDatos, p.CarpetaPuesto, plan);
  EjecutaPlan(p.CarpetaDatos, plan, p.Corte);
  trabajo.Terminado();

  if (!p.CarpetaPuesto.isEmpty()) res.Listado = EscribeListado(p.CarpetaPuesto, listado);
  res.Fichero = plan.Fichero;
  if (sustituye) res.Sustituido = plan.Fichero;
  res.Numero = plan.Numero;
  res.Cargos = int(remesa.Cargos.size());
  res.Marcas = int(plan.Marcas.size());
  return res;
}

int MarcasAAnular(const QString& carpetaDatos, int mes, int concepto) {
  return Anula(carpetaDatos, mes, concepto, true);
}

int AnulaRemesas(const QString& carpetaDatos, int mes, int concepto,
                 const std::function<void(int, int)>& avance, QList<int>* pendientes) {
  auto bloqueo = Bloquea(carpetaDatos);
  common::TrabajoPendiente trabajo(carpetaDatos, kTrabajoAnula,
                                   {QString::number(mes), QString::number(concepto)});
  const int cuantas = Anula(carpetaDatos, mes, concepto, false, avance, pendientes);
  trabajo.Terminado();
  return cuantas;
}

namespace {

// Cancels what remittance `numero` wrote before it was cut short: its marks still set are
// cleared and its rows cancelled. Returns how many marks were cleared.
int AnulaNumero(const QString& carpeta, int numero) {
  auto remesas = AbreRemesas(carpeta);
  const FilasDeRemesa filas = LeeFilas(*remesas, numero);
  if (filas.Vivas.isEmpty() || filas.Mes < 1 || filas.Mes > kMeses) return 0;
  MarcasFacturac facturac(carpeta, filas.Mes, false);
  return AnulaFilas(*remesas, facturac, filas.Vivas, false);
}

// The row that keeps remittance `numero` set aside (see kApartada), of month `mes` when known.
void FilaApartada(const QString& carpeta, int numero, int mes) {
  auto remesas = AbreRemesas(carpeta);
  Record r = remesas->blank();
  r.setValue(QStringLiteral("NUMERO"), numero);
  r.setValue(QStringLiteral("FECHA"), QDate::currentDate());
  r.setValue(QStringLiteral("MES"), mes);
  r.setValue(QStringLiteral("EXPEDCC"), kApartada);
  r.setValue(QStringLiteral("REGISTRO"), 0.0);
  r.setValue(QStringLiteral("ANULADA"), true);
  remesas->append(r);
}

}  // namespace

QString PreguntaApartarRemesa(const QString& carpetaDatos, int numero) {
  int marcadas = 0;
  {
    auto remesas = AbreRemesas(carpetaDatos);
    const FilasDeRemesa filas = LeeFilas(*remesas, numero);
    if (filas.Mes >= 1 && filas.Mes <= kMeses) {
      const MarcasFacturac facturac(carpetaDatos, filas.Mes, true);
      for (const auto& [n, m] : filas.Vivas) marcadas += facturac.PagadaPorRemesa(m);
    }
  }
  QStringList lineas{
      QStringLiteral("La remesa nº %1 se empezó en otro puesto y no se terminó. Solo ese puesto "
                     "puede terminarla, y mientras siga pendiente no se puede hacer ninguna "
                     "remesa en ningún puesto.")
          .arg(numero),
      QString(),
      QStringLiteral("Si ese puesto todavía puede abrir el curso, conteste «No» y ábralo en él: "
                     "la remesa se terminará sola."),
      QString(),
      QStringLiteral("Si ese puesto ya no existe o se ha reinstalado, puede apartarla. Se perderá "
                     "esa remesa: no se escribirá su fichero para el banco (si llegó a escribirse, "
                     "no debe enviarse) y los meses que iba a cobrar seguirán pendientes, así que "
                     "tendrá que volver a hacer la remesa de ese mes.")};
  if (marcadas > 0)
    lineas << (marcadas == 1
                   ? QStringLiteral("Ya había marcado 1 mes como cobrado: se desmarcará.")
                   : QStringLiteral("Ya había marcado %1 meses como cobrados: se desmarcarán.")
                         .arg(marcadas));
  lineas << QString() << QStringLiteral("¿Desea apartar la remesa nº %1?").arg(numero);
  return lineas.join(u'\n');
}

QString ApartaRemesaPendiente(const QString& carpetaDatos, int numero, const QString& usuario) {
  if (!common::EsSupervisor(usuario))
    throw core::UserError(
        QStringLiteral("Solo el SUPERVISOR puede apartar la remesa nº %1: no se ha apartado nada.")
            .arg(numero));
  auto bloqueo = Bloquea(carpetaDatos);
  const QString dicho = common::ApartaAbandonado(
      carpetaDatos, kTrabajoRemesa, {QString::number(numero)},
      QStringLiteral("se empezó en otro puesto, que no la ha terminado, y la ha apartado el "
                     "SUPERVISOR"),
      [&] {
        // What it had done of itself is undone first, then it is kept set aside in REMESAS, and
        // only then is its plan renamed: a kill in between leaves the record, to be set aside
        // again, nothing half-cancelled, and no plan of it that can be carried out.
        const FilasDeRemesa filas = LeeFilas(*AbreRemesas(carpetaDatos), numero);
        if (!filas.Terminada && !filas.Apartada) {
          AnulaNumero(carpetaDatos, numero);
          FilaApartada(carpetaDatos, numero, filas.Mes);
        }
        ApartaPlan(carpetaDatos, numero);
      });
  if (dicho.isEmpty())
    return QStringLiteral("La remesa nº %1 ya no está pendiente: no se ha apartado nada.")
        .arg(numero);
  return dicho;
}

void PreparaListadoRemesa(const QString& carpetaPuesto, int mes) {
  using dbf::FieldDef;
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("MES"), 15), FieldDef::N(QStringLiteral("ANNO"), 4),
                FieldDef::C(QStringLiteral("CONCEPTO"), 40)};
  const QString r = ruta(carpetaPuesto, QStringLiteral("TmpReme2"));
  data::createScratchTable(r, def);
  auto t = Table::open(r, {OpenMode::Exclusive});
  Record row = t->blank();
  row.setValue(QStringLiteral("MES"), core::monthName(mes).toUpper());
  row.setValue(QStringLiteral("ANNO"), QDate::currentDate().year());
  row.setValue(QStringLiteral("CONCEPTO"), QStringLiteral("REMESA ELECTÓNICA"));
  t->append(row);
}

namespace {

// "octubre", or "octubre (Transporte)" for one concept.
QString MesYConcepto(int mes, int concepto) {
  QString cuando = core::monthName(mes).toLower();
  if (concepto != 0) cuando += QStringLiteral(" (%1)").arg(NombreConcepto(concepto));
  return cuando;
}

}  // namespace

QString ResumenRemesa(const PeticionRemesa& p, const ResultadoRemesa& r, const core::InstallRoot& raiz) {
  const auto nombre = [&](const QString& host) { return raiz.shownPath(host); };
  const QString cuando = MesYConcepto(p.Mes, p.Concepto);
  // Pending remittances set aside on the way are told first, whatever the run did.
  QStringList lineas;
  for (const QString& a : r.Avisos) lineas << a << QString();
  if (r.Numero == 0)
    return (lineas << QStringLiteral(
                "No hay recibos que cobrar en %1: no se ha generado ningún fichero.")
                          .arg(cuando))
        .join(u'\n');
  lineas << QStringLiteral("Proceso concluido satisfactoriamente") << QString();
  lineas << QStringLiteral("Remesa nº %1 de %2: %3 %4 por un total de %5 €.")
                .arg(r.Numero)
                .arg(cuando)
                .arg(r.Cargos)
                .arg(r.Cargos == 1 ? QStringLiteral("recibo") : QStringLiteral("recibos"),
                     TextoImporte(r.Total));
  lineas << QStringLiteral("Fichero para el banco: %1").arg(nombre(r.Fichero));
  if (Absoluta(r.Fichero) != Absoluta(p.Fichero))
    lineas << QStringLiteral("El fichero %1 ya existía y se ha conservado: solo se sustituye el de "
                             "una remesa anulada.")
                  .arg(nombre(p.Fichero));
  if (!r.Sustituido.isEmpty())
    lineas << QStringLiteral(
        "Se ha sustituido el fichero que había con ese nombre, de una remesa "
        "anulada.");
  if (!r.Listado.isEmpty())
    lineas << QStringLiteral("Para imprimir el listado de la remesa, pulse «Listado Remesa».");
  return lineas.join(u'\n');
}

QString ResumenAnulacion(int mes, int concepto, int marcas, const QList<int>& pendientes) {
  const QString cuando = MesYConcepto(mes, concepto);
  const QString hecho = marcas == 1 ? QStringLiteral("Se ha desmarcado 1 mes cobrado por remesa")
                                    : QStringLiteral("Se han desmarcado %1 meses cobrados por remesa")
                                          .arg(marcas);
  QStringList lineas{
      marcas == 0
          ? QStringLiteral("No había meses cobrados por remesa en %1: no se ha desmarcado nada.")
                .arg(cuando)
          : QStringLiteral("%1 en %2: vuelven a estar pendientes de cobro.").arg(hecho, cuando)};
  for (int numero : pendientes) lineas << QString() << RemesaQueNoSeAnula(numero);
  return lineas.join(u'\n');
}

QString PreguntaAnulacion(const QString& carpetaDatos, int mes, int concepto,
                          const core::InstallRoot& raiz) {
  auto remesas = AbreRemesas(carpetaDatos);
  const MarcasFacturac facturac(carpetaDatos, mes, true);
  // The marks still set, by remittance number, and each remittance's own row; the remittances
  // still pending are not cancelled, and are told apart.
  QList<int> pendientes = RemesasPendientes(carpetaDatos, *remesas, mes).values();
  std::sort(pendientes.begin(), pendientes.end());
  QStringList dejadas;
  for (int numero : pendientes) dejadas << QString() << RemesaQueNoSeAnula(numero);
  std::map<int, int> marcas;
  for (const auto& [n, m] :
       MarcasVivas(*remesas, mes, concepto, QSet<int>(pendientes.begin(), pendientes.end())))
    if (m.Registro != 0 && facturac.PagadaPorRemesa(m))
      ++marcas[remesas->read(n).value(QStringLiteral("NUMERO")).toInt()];
  const QString cuando = MesYConcepto(mes, concepto);
  if (marcas.empty())
    return (QStringList{QStringLiteral("No hay remesas de %1 que anular: ningún mes está marcado "
                                       "como cobrado por remesa.")
                            .arg(cuando)} +
            dejadas)
        .join(u'\n');
  std::map<int, Record> propias;
  for (std::uint32_t n = 1; n <= remesas->recordCount(); ++n) {
    if (remesas->isDeleted(n)) continue;
    const Record r = remesas->read(n);
    const int numero = r.value(QStringLiteral("NUMERO")).toInt();
    if (r.value(QStringLiteral("REGISTRO")).toDouble() == 0 && !EsFilaApartada(r) &&
        marcas.count(numero))
      propias.emplace(numero, r);
  }
  int total = 0;
  QStringList lineas{QStringLiteral("¿Está Seguro que desea Anular la/s Remesa/s del Mes y "
                                    "Concepto/s seleccionado/s , realizada/s Anteriormente ?"),
                     QString(),
                     marcas.size() == 1
                         ? QStringLiteral("Se anulará la remesa de %1:").arg(cuando)
                         : QStringLiteral("Se anularán las remesas de %1:").arg(cuando)};
  for (const auto& [numero, cuantas] : marcas) {
    total += cuantas;
    QString linea = QStringLiteral("- Remesa nº %1").arg(numero);
    if (const auto propia = propias.find(numero); propia != propias.end()) {
      linea += QStringLiteral(", hecha el %1")
                   .arg(core::formatDate(propia->second.value(QStringLiteral("FECHA")).toDate()));
      if (const QString fichero = txt(propia->second, "FICHERO"); !fichero.isEmpty())
        linea += QStringLiteral(", fichero %1").arg(raiz.shownPath(fichero));
    }
    linea += cuantas == 1 ? QStringLiteral(": 1 mes.") : QStringLiteral(": %1 meses.").arg(cuantas);
    lineas << linea;
  }
  lineas << QString()
         << (total == 1
                 ? QStringLiteral("Se desmarcará 1 mes cobrado por remesa.")
                 : QStringLiteral("Se desmarcarán %1 meses cobrados por remesa.").arg(total));
  return (lineas + dejadas).join(u'\n');
}

bool HayUltimaRemesa(const QString& carpetaPuesto) {
  return Table::exists(ruta(carpetaPuesto, QStringLiteral("TmpReme1"))) &&
         Table::exists(ruta(carpetaPuesto, QStringLiteral("TmpReme2")));
}

void registrarTrabajosRemesa(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoRemesa, [](common::ContextoPrincipal& c, const QStringList& a) {
    const int numero = NumeroDelRegistro(a);
    const common::BloqueoDeTrabajo bloqueo(c.PathDatos, kBloqueoRemesas, kTrabajoRemesa, {}, false,
                                           MensajesBloqueo());
    TerminaRemesa(c.PathDatos, c.PathTerminal, numero);
  });
  registro.trabajo(kTrabajoAnula, [](common::ContextoPrincipal& c, const QStringList& a) {
    bool mesOk = false, conceptoOk = false;
    const int mes = a.value(0).toInt(&mesOk), concepto = a.value(1).toInt(&conceptoOk);
    if (a.size() != 2 || !mesOk || !conceptoOk || mes < 1 || mes > kMeses || concepto < 0 ||
        concepto > 7)
      throw common::TrabajoRechazado(QStringLiteral("no nombra un mes y un concepto"));
    auto bloqueo = Bloquea(c.PathDatos);
    Anula(c.PathDatos, mes, concepto, false);
  });
}

}  // namespace tav::services
