#include "shell/Clave.h"

#include <sodium.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <future>
#include <optional>
#include <stdexcept>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"  // the CLAVEHASH upgrade reads the table's own field list to rebuild it
#include "shell/Estructuras.h"
#include "shell/TClaveDialog.h"
#include "shell/TNuevaClaveDialog.h"
#include "ui/Forms.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::ReconstruyeTabla;

using tav::data::TableDataset;

namespace {

const QString kTablaAccesos = QStringLiteral("ACCESOS");
const QString kCampoHash = QStringLiteral("CLAVEHASH");
constexpr int kAnchoHash = 128;

// Argon2id cost. With 2 passes over 32 MiB one hash or one check takes about 40 ms on a current
// desktop (measured: 1 pass/32 MiB 27 ms, 2/16 MiB 17 ms, 2/32 MiB 39 ms, 3/32 MiB 48 ms,
// 2/64 MiB 82 ms): slow enough to make guessing costly, quick enough for a login, which checks
// the one row of the name given.
constexpr unsigned long long kPasadasHash = 2;
constexpr size_t kMemoriaHash = size_t(32) << 20;

void iniciaSodium() {
  // Safe to call any number of times, from any thread.
  if (sodium_init() < 0)
    throw tav::core::UserError(QStringLiteral("No se puede iniciar la biblioteca criptográfica"));
}

// The characters the scramble moves: the printable ones of Latin-1 (also printable in the
// tables' code page 1252, with the same codes). Anything else, the blank included, stays put.
constexpr int kTamanoAlfabeto = (0x7E - 0x21 + 1) + (0xFF - 0xA1 + 1);  // 94 + 95

int posicionEnAlfabeto(QChar c) {
  const int u = c.unicode();
  if (u >= 0x21 && u <= 0x7E) return u - 0x21;
  if (u >= 0xA1 && u <= 0xFF) return 94 + (u - 0xA1);
  return -1;
}

QChar letraDelAlfabeto(int posicion) {
  return posicion < 94 ? QChar(0x21 + posicion) : QChar(0xA1 + posicion - 94);
}

// One shift per position, all different and none a multiple of the alphabet's size.
constexpr int kDesplazamientos[kLongitudClave] = {37, 112, 5, 151, 68, 23, 176, 91, 140, 59};

QString desplaza(const QString& texto, int signo) {
  QString salida = texto.left(kLongitudClave);
  for (int i = 0; i < salida.size(); ++i) {
    const int pos = posicionEnAlfabeto(salida[i]);
    if (pos < 0) continue;
    const int nueva =
        ((pos + signo * kDesplazamientos[i]) % kTamanoAlfabeto + kTamanoAlfabeto) % kTamanoAlfabeto;
    salida[i] = letraDelAlfabeto(nueva);
  }
  return salida;
}

void abrirAccesos(TableDataset& accesos, const QString& baseDatos = tav::data::kTavDatos) {
  accesos.setDatabaseName(baseDatos);
  accesos.setTableName(kTablaAccesos);
  accesos.setTagName(QStringLiteral("NOMBRE"));
  accesos.open();
}

// The row that matched, as read.
struct FilaUsuario {
  QString nombre, accesos, accesLect, grupos, departs, profes;
};

FilaUsuario leeFila(const TableDataset& accesos) {
  // The login comes before the upgrade of the folder's structures: a table of an older version
  // may lack a field of rights, which then grants nothing.
  const auto derecho = [&](const QString& campo) {
    return accesos.findField(campo) ? tav::data::text(accesos, campo) : QString();
  };
  return FilaUsuario{tav::data::text(accesos, QStringLiteral("NOMBRE")),
                     derecho(QStringLiteral("ACCESOS")),
                     derecho(QStringLiteral("ACCESLECT")),
                     derecho(QStringLiteral("GRUPOS")),
                     derecho(QStringLiteral("DEPARTS")),
                     derecho(QStringLiteral("PROFES"))};
}

// The signed-in user's part of the context, from his row (and the PROFASIG of the same folder).
DerechosUsuario derechosDe(ContextoPrincipal& p, const QString& baseDatos, const FilaUsuario& fila) {
  QString profes = fila.profes.trimmed();
  if (!profes.endsWith(QLatin1Char(','))) profes += QLatin1Char(',');
  return DerechosUsuario{fila.nombre, fila.accesos, fila.accesLect, fila.grupos,
                         fila.departs + QLatin1Char(','), common::AsignacionesDeProfesores(p.Bases, baseDatos, profes)};
}

// The upgrades the login needs before it can look at a row: CLAVEHASH present and no row left
// in the old scrambled form.
void preparaAccesos(ContextoPrincipal& p, const QString& baseDatos) {
  ActualizaClavesAccesos(p.Bases.tablePath(baseDatos, kTablaAccesos));
}

// Whether `tecleado` is the password of the current row: its hash, or, for a row still in the
// old scrambled form because another workstation held it locked when the login converted the
// others, that old form (the row is converted at a later login).
bool claveDeLaFila(const TableDataset& accesos, const QString& tecleado,
                   const std::function<void()>& mientras) {
  const QString hash = tav::data::text(accesos, kCampoHash);
  const QString antigua = tav::data::text(accesos, QStringLiteral("CLAVE"));
  if (hash.isEmpty() && !antigua.isEmpty())
    return !tecleado.isEmpty() && DecodificaClave(antigua) == tecleado;
  if (!mientras) return VerificaHashClave(hash, tecleado);
  // The future waits for the check however `mientras` ends.
  auto comprobacion =
      std::async(std::launch::async, [&hash, &tecleado] { return VerificaHashClave(hash, tecleado); });
  mientras();
  return comprobacion.get();
}

// The dialog and the three tries, shared by the login and the supervisor check. `soloNombre`
// fixes the name (the supervisor check). One try verifies the one row of the name chosen.
std::optional<FilaUsuario> identificar(ContextoPrincipal& p, const QString& baseDatos,
                                       QWidget* owner, const QString& soloNombre = {},
                                       const std::function<void()>& mientras = {}) {
  TableDataset accesos(&p.Bases);
  abrirAccesos(accesos, baseDatos);
  for (int intento = 0; intento < 3; ++intento) {
    accesos.refresh();  // another workstation may have changed the users meanwhile
    QString nombre, tecleado;
    const QStringList nombres = soloNombre.isEmpty() ? OfrecerUsuarios(NombresDeUsuarios(accesos))
                                                     : QStringList{soloNombre};
    tav::ui::execAndDelete(
        new TClaveDialog(nombres, nombres.value(0), owner),
        [&](TClaveDialog& d) {
          nombre = d.UsuarioCombo->currentText();
          tecleado = d.ClaveEdit->text();
          d.ClaveEdit->clear();  // the typed text does not outlive the dialog
        });
    if (!soloNombre.isEmpty()) nombre = soloNombre;
    const std::uint32_t recno = BuscarUsuarioPorNombre(accesos, nombre);
    if (recno != 0 && accesos.gotoBookmark(recno) && claveDeLaFila(accesos, tecleado, mientras))
      return leeFila(accesos);
    tav::ui::showMessage(owner, QStringLiteral("Clave errónea."));
  }
  return std::nullopt;
}

bool accesosVacio(ContextoPrincipal& p) {
  TableDataset accesos(&p.Bases);
  abrirAccesos(accesos);
  return accesos.isEmpty();
}

}  // namespace

int PedirClave(ContextoPrincipal& p, QWidget* owner, const std::function<void()>& mientras) {
  preparaAccesos(p, tav::data::kTavDatos);
  // Only a folder nobody has ever used gets its supervisor here; a folder whose users lack one
  // keeps them, and the rights editor adds it back for the supervisor.
  if (accesosVacio(p) && !AsegurarSupervisor(p, owner)) return ClaveFallida;
  const auto fila = identificar(p, tav::data::kTavDatos, owner, {}, mientras);
  if (!fila) return ClaveFallida;
  AplicarDerechos(p, derechosDe(p, tav::data::kTavDatos, *fila));
  return common::EsSupervisor(fila->nombre) ? ClaveSupervisor : ClaveUsuario;
}

bool ComprobarClaveSupervisor(ContextoPrincipal& p, QWidget* owner) {
  preparaAccesos(p, tav::data::kTavDatos);
  if (identificar(p, tav::data::kTavDatos, owner, kSupervisor)) return true;
  tav::ui::showMessage(owner, QStringLiteral("No es la clave del SUPERVISOR."));
  return false;
}

std::optional<DerechosUsuario> DerechosEnCarpeta(ContextoPrincipal& p, const QString& carpeta,
                                                 QWidget* owner) {
  preparaAccesos(p, carpeta);
  std::optional<FilaUsuario> fila;
  {
    TableDataset accesos(&p.Bases);
    abrirAccesos(accesos, carpeta);
    const std::uint32_t recno = BuscarUsuarioPorNombre(accesos, p.Usuario);
    if (recno != 0 && accesos.gotoBookmark(recno)) fila = leeFila(accesos);
  }
  if (!fila) fila = identificar(p, carpeta, owner);
  if (!fila) return std::nullopt;
  return derechosDe(p, carpeta, *fila);
}

void AplicarDerechos(ContextoPrincipal& p, const DerechosUsuario& d) {
  p.Usuario = d.Usuario;
  p.Accesos = d.Accesos;
  p.AccesLect = d.AccesLect;
  p.Grupos = d.Grupos;
  p.Departs = d.Departs;
  p.ListaProfAsig = d.ListaProfAsig;
}

bool AsegurarSupervisor(ContextoPrincipal& p, QWidget* owner) {
  TableDataset accesos(&p.Bases);
  abrirAccesos(accesos);
  if (BuscarUsuarioPorNombre(accesos, kSupervisor) != 0) return true;
  for (;;) {
    QString clave, repetida;
    const int resultado = tav::ui::execAndDelete(new TNuevaClaveDialog(kSupervisor, owner),
                                                 [&](TNuevaClaveDialog& d) {
                                                   clave = d.ClaveEdit->text();
                                                   repetida = d.RepetirEdit->text();
                                                   d.ClaveEdit->clear();
                                                   d.RepetirEdit->clear();
                                                 });
    if (resultado != QDialog::Accepted) return false;
    if (NormalizaClave(clave).isEmpty()) {
      tav::ui::showMessage(owner, QStringLiteral("La clave no puede quedar en blanco."));
      continue;
    }
    if (!ClaveAdmisible(clave)) {
      tav::ui::showMessage(
          owner,
          QStringLiteral("La clave no puede tener más de %1 caracteres.").arg(kLongitudClave));
      continue;
    }
    if (clave != repetida) {
      tav::ui::showMessage(owner, QStringLiteral("Las dos claves escritas no coinciden."));
      continue;
    }
    accesos.refresh();
    accesos.append();
    accesos.field(QStringLiteral("NOMBRE"))->setValue(kSupervisor);
    GuardarClave(accesos, clave);
    accesos.post();
    return true;
  }
}

QString NormalizaClave(const QString& texto) { return tav::core::trimRight(texto); }

bool ClaveAdmisible(const QString& texto) {
  const QString clave = NormalizaClave(texto);
  return !clave.isEmpty() && clave.size() <= kLongitudClave;
}

QString CodificaClave(const QString& texto) {
  return tav::core::trimRight(desplaza(NormalizaClave(texto), +1));
}

QString DecodificaClave(const QString& codificada) {
  return tav::core::trimRight(desplaza(codificada, -1));
}

namespace {

// The text form of this program's own cost; every hash it writes begins with it.
QByteArray prefijoPropio() {
  return QByteArrayLiteral("$argon2id$v=19$m=") + QByteArray::number(qulonglong(kMemoriaHash >> 10)) +
         QByteArrayLiteral(",t=") + QByteArray::number(kPasadasHash) + QByteArrayLiteral(",p=1$");
}

// The UTF-8 bytes of a password, wiped when they go.
struct BytesClave {
  explicit BytesClave(const QString& texto) : bytes(NormalizaClave(texto).toUtf8()) {}
  ~BytesClave() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
  BytesClave(const BytesClave&) = delete;
  BytesClave& operator=(const BytesClave&) = delete;
  QByteArray bytes;
};

}  // namespace

QString CalculaHashClave(const QString& texto) {
  if (!ClaveAdmisible(texto))
    throw tav::data::ValidationError(
        QStringLiteral("La clave no puede quedar en blanco ni tener más de %1 caracteres.")
            .arg(kLongitudClave));
  iniciaSodium();
  const BytesClave clave(texto);
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, clave.bytes.constData(),
                            static_cast<unsigned long long>(clave.bytes.size()), kPasadasHash,
                            kMemoriaHash, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw tav::core::UserError(QStringLiteral("No hay memoria suficiente para cifrar la clave"));
  static_assert(crypto_pwhash_STRBYTES <= kAnchoHash + 1, "the hash must fit CLAVEHASH");
  return QString::fromLatin1(hash);
}

bool HashPropio(const QString& hash) {
  // The cost is read from the stored text: a row edited to ask for a huge one would make every
  // check of it take that long, so only this program's own cost is run at all.
  return hash.trimmed().toLatin1().startsWith(prefijoPropio());
}

bool VerificaHashClave(const QString& hash, const QString& texto) {
  if (!HashPropio(hash) || !ClaveAdmisible(texto)) return false;
  iniciaSodium();
  const QByteArray guardado = hash.trimmed().toLatin1();
  const BytesClave clave(texto);
  return crypto_pwhash_str_verify(guardado.constData(), clave.bytes.constData(),
                                  static_cast<unsigned long long>(clave.bytes.size())) == 0;
}

std::uint32_t BuscarUsuarioPorNombre(const TableDataset& accesos, const QString& nombre,
                                     std::uint32_t excepto) {
  const QString buscado = tav::core::trimRight(nombre);
  if (buscado.trimmed().isEmpty()) return 0;
  const int iNombre = accesos.field(QStringLiteral("NOMBRE"))->index();
  for (int fila = 0; fila < accesos.rowCount(); ++fila) {
    const std::uint32_t recno = accesos.recnoAt(fila);
    if (recno != excepto &&
        tav::core::trimRight(accesos.valueAt(fila, iNombre).toString()) == buscado)
      return recno;
  }
  return 0;
}

QStringList NombresDeUsuarios(const TableDataset& accesos) {
  QStringList nombres;
  const int iNombre = accesos.field(QStringLiteral("NOMBRE"))->index();
  for (int fila = 0; fila < accesos.rowCount(); ++fila) {
    const QString n = tav::core::trimRight(accesos.valueAt(fila, iNombre).toString());
    if (!n.trimmed().isEmpty() && !nombres.contains(n)) nombres << n;
  }
  return nombres;
}

QStringList OfrecerUsuarios(QStringList nombres) {
  if (nombres.removeAll(kSupervisor) > 0) nombres.prepend(kSupervisor);
  return nombres;
}

void GuardarClave(TableDataset& accesos, const QString& texto) {
  accesos.field(kCampoHash)->setValue(CalculaHashClave(texto));
  accesos.field(QStringLiteral("CLAVE"))->clear();
}

void AsegurarCampoClaveHash(const QString& rutaTabla) {
  if (tav::dbf::Table::open(rutaTabla, {tav::dbf::OpenMode::ReadOnly})->fieldIndex(kCampoHash) >= 0)
    return;
  // Under the folder's upgrade lock, like every other change of structure, and looked at again
  // there: another workstation may have added the field meanwhile.
  const BloqueoCarpeta bloqueo(QFileInfo(rutaTabla).absolutePath());
  QVector<tav::dbf::FieldDef> campos;
  {
    const auto tabla = tav::dbf::Table::open(rutaTabla, {tav::dbf::OpenMode::ReadOnly});
    if (tabla->fieldIndex(kCampoHash) >= 0) return;
    for (const auto& f : tabla->fields()) campos.append({f.name, f.type, f.length, f.decimals});
  }
  campos.append(tav::dbf::FieldDef::C(kCampoHash, kAnchoHash));
  ReconstruyeTabla(rutaTabla, campos);
}

void ActualizaClavesAccesos(const QString& rutaTabla) {
  if (!tav::dbf::Table::exists(rutaTabla)) return;
  AsegurarCampoClaveHash(rutaTabla);
  ConvierteClavesAntiguas(rutaTabla);
}

int ConvierteClavesAntiguas(const QString& rutaTabla) {
  TableDataset accesos;
  accesos.setDatabaseName(QFileInfo(rutaTabla).path());
  accesos.setTableName(QFileInfo(rutaTabla).completeBaseName());
  accesos.open();
  int convertidas = 0;
  for (accesos.first(); !accesos.eof(); accesos.next()) {
    const QString antigua = tav::data::text(accesos, QStringLiteral("CLAVE"));
    if (antigua.isEmpty()) continue;
    // A row another workstation holds locked right now is converted at the next run.
    try {
      accesos.edit();
      const QString clave = DecodificaClave(antigua);
      if (ClaveAdmisible(clave) && !HashPropio(tav::data::text(accesos, kCampoHash)))
        accesos.field(kCampoHash)->setValue(CalculaHashClave(clave));
      accesos.field(QStringLiteral("CLAVE"))->clear();
      accesos.post();
      ++convertidas;
    } catch (const tav::dbf::DbfError&) {
      accesos.cancel();
    }
  }
  return convertidas;
}

}  // namespace tav::shell
