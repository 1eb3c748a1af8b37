#include "shell/Clave.h"

#include <sodium.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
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
// 2/64 MiB 82 ms): slow enough to make guessing costly, quick enough for a login that checks
// every user's row.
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

QString texto(const TableDataset& ds, const QString& campo) {
  const auto* f = ds.findField(campo);
  return f ? f->value().toString() : QString();
}

void abrirAccesos(TableDataset& accesos, const QString& tag = {}) {
  accesos.setDatabaseName(tav::data::kTavDatos);
  accesos.setTableName(kTablaAccesos);
  accesos.setTagName(tag);
  accesos.open();
}

// The row that matched at login, as read.
struct FilaUsuario {
  QString nombre, accesos, accesLect, grupos, departs, profes;
};

// The teaching assignments of the teachers of the comma list Profes: "TURNO NIVEL CURSO GRUPO
// ASIGNATURA" joined without separators, in the order of PROFASIG's CLAVE tag. Codes are
// compared whole, so teacher "12" is not taken because teacher "112" is listed.
QStringList asignacionesDe(ContextoPrincipal& p, const QString& Profes) {
  QSet<QString> codigos;
  for (const QString& c : Profes.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) codigos.insert(c.trimmed());
  TableDataset profasig(&p.Bases);
  profasig.setDatabaseName(tav::data::kTavDatos);
  profasig.setTableName(QStringLiteral("PROFASIG"));
  profasig.setTagName(QStringLiteral("CLAVE"));
  profasig.setReadOnly(true);
  profasig.open();
  QStringList lista;
  if (codigos.isEmpty()) return lista;
  const int iClave = profasig.field(QStringLiteral("CLAVE"))->index();
  const int iTurno = profasig.field(QStringLiteral("TURNO"))->index();
  const int iNivel = profasig.field(QStringLiteral("NIVEL"))->index();
  const int iCurso = profasig.field(QStringLiteral("CURSO"))->index();
  const int iGrupo = profasig.field(QStringLiteral("GRUPO"))->index();
  const int iAsig = profasig.field(QStringLiteral("ASIGNATURA"))->index();
  for (int fila = 0; fila < profasig.rowCount(); ++fila) {
    auto valor = [&](int campo) {
      return tav::core::trimRight(profasig.valueAt(fila, campo).toString());
    };
    if (!codigos.contains(valor(iClave).trimmed())) continue;
    const QString nivel = valor(iNivel), curso = valor(iCurso), grupo = valor(iGrupo);
    if (nivel.trimmed().isEmpty() || curso.trimmed().isEmpty() || grupo.trimmed().isEmpty())
      continue;
    lista << valor(iTurno) + nivel + curso + grupo + valor(iAsig);
  }
  return lista;
}

// The dialog and the three tries, shared by the login and the supervisor check. A row still
// holding only the scrambled form gets its hash now and loses that form.
std::optional<FilaUsuario> identificar(ContextoPrincipal& p, QWidget* owner) {
  AsegurarCampoClaveHash(p.Bases.tablePath(tav::data::kTavDatos, kTablaAccesos));
  if (!AsegurarSupervisor(p, owner)) return std::nullopt;
  TableDataset accesos(&p.Bases);
  abrirAccesos(accesos);
  for (int intento = 0; intento < 3; ++intento) {
    QString tecleado;
    tav::ui::execAndDelete(new TClaveDialog(owner),
                           [&](TClaveDialog& d) { tecleado = d.ClaveEdit->text(); });
    accesos.refresh();  // another workstation may have changed the users meanwhile
    const std::uint32_t recno = BuscarUsuarioPorClave(accesos, tecleado);
    if (recno != 0 && accesos.gotoBookmark(recno)) {
      if (texto(accesos, kCampoHash).trimmed().isEmpty()) {
        // A row another workstation holds locked right now is converted at a later login; the
        // user still signs in.
        try {
          accesos.edit();
          GuardarClave(accesos, tecleado);
          accesos.post();
        } catch (const tav::dbf::DbfError&) {
          accesos.cancel();
        }
      }
      return FilaUsuario{
          texto(accesos, QStringLiteral("NOMBRE")),    texto(accesos, QStringLiteral("ACCESOS")),
          texto(accesos, QStringLiteral("ACCESLECT")), texto(accesos, QStringLiteral("GRUPOS")),
          texto(accesos, QStringLiteral("DEPARTS")),   texto(accesos, QStringLiteral("PROFES"))};
    }
    tav::ui::showMessage(owner, QStringLiteral("Clave errónea."));
  }
  return std::nullopt;
}

}  // namespace

int PedirClave(ContextoPrincipal& p, QWidget* owner) {
  const auto fila = identificar(p, owner);
  if (!fila) return ClaveFallida;
  p.Usuario = fila->nombre;
  p.Accesos = fila->accesos;
  p.AccesLect = fila->accesLect;
  p.Grupos = fila->grupos;
  p.Departs = fila->departs + QLatin1Char(',');
  QString profes = fila->profes.trimmed();
  if (!profes.endsWith(QLatin1Char(','))) profes += QLatin1Char(',');
  p.ListaProfAsig = asignacionesDe(p, profes);
  return fila->nombre == kSupervisor ? ClaveSupervisor : ClaveUsuario;
}

bool ComprobarClaveSupervisor(ContextoPrincipal& p, QWidget* owner) {
  const auto fila = identificar(p, owner);
  if (fila && fila->nombre == kSupervisor) return true;
  tav::ui::showMessage(owner, QStringLiteral("No es la clave del SUPERVISOR."));
  return false;
}

bool AsegurarSupervisor(ContextoPrincipal& p, QWidget* owner) {
  TableDataset accesos(&p.Bases);
  abrirAccesos(accesos);
  const int iNombre = accesos.field(QStringLiteral("NOMBRE"))->index();
  for (int fila = 0; fila < accesos.rowCount(); ++fila)
    if (accesos.valueAt(fila, iNombre).toString() == kSupervisor) return true;
  for (;;) {
    QString clave, repetida;
    const int resultado = tav::ui::execAndDelete(new TNuevaClaveDialog(kSupervisor, owner),
                                                 [&](TNuevaClaveDialog& d) {
                                                   clave = d.ClaveEdit->text();
                                                   repetida = d.RepetirEdit->text();
                                                 });
    if (resultado != QDialog::Accepted) return false;
    if (NormalizaClave(clave).isEmpty()) {
      tav::ui::showMessage(owner, QStringLiteral("La clave no puede quedar en blanco."));
      continue;
    }
    if (clave != repetida) {
      tav::ui::showMessage(owner, QStringLiteral("Las dos claves escritas no coinciden."));
      continue;
    }
    accesos.refresh();
    if (BuscarUsuarioPorClave(accesos, clave) != 0) {
      tav::ui::showMessage(owner, QStringLiteral("YA EXISTE OTRO USUARIO CON IGUAL CLAVE"));
      continue;
    }
    accesos.append();
    accesos.field(QStringLiteral("NOMBRE"))->setValue(kSupervisor);
    GuardarClave(accesos, clave);
    accesos.post();
    return true;
  }
}

QString NormalizaClave(const QString& texto) {
  return tav::core::trimRight(texto.left(kLongitudClave));
}

QString CodificaClave(const QString& texto) {
  return tav::core::trimRight(desplaza(NormalizaClave(texto), +1));
}

QString DecodificaClave(const QString& codificada) {
  return tav::core::trimRight(desplaza(codificada, -1));
}

QString CalculaHashClave(const QString& texto) {
  iniciaSodium();
  const QByteArray clave = NormalizaClave(texto).toUtf8();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, clave.constData(), static_cast<unsigned long long>(clave.size()),
                            kPasadasHash, kMemoriaHash, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw tav::core::UserError(QStringLiteral("No hay memoria suficiente para cifrar la clave"));
  static_assert(crypto_pwhash_STRBYTES <= kAnchoHash + 1, "the hash must fit CLAVEHASH");
  return QString::fromLatin1(hash);
}

bool VerificaHashClave(const QString& hash, const QString& texto) {
  iniciaSodium();
  const QByteArray guardado = hash.trimmed().toLatin1();
  const QByteArray clave = NormalizaClave(texto).toUtf8();
  if (guardado.isEmpty()) return false;
  return crypto_pwhash_str_verify(guardado.constData(), clave.constData(),
                                  static_cast<unsigned long long>(clave.size())) == 0;
}

bool ClaveDeFila(const QString& hash, const QString& claveAntigua, const QString& texto) {
  if (NormalizaClave(texto).isEmpty()) return false;
  if (!hash.trimmed().isEmpty()) return VerificaHashClave(hash, texto);
  const QString antigua = tav::core::trimRight(claveAntigua);
  return !antigua.isEmpty() && CodificaClave(texto) == antigua;
}

std::uint32_t BuscarUsuarioPorClave(const TableDataset& accesos, const QString& texto,
                                    std::uint32_t excepto) {
  if (NormalizaClave(texto).isEmpty()) return 0;
  const auto* hash = accesos.findField(kCampoHash);
  const int iClave = accesos.field(QStringLiteral("CLAVE"))->index();
  for (int fila = 0; fila < accesos.rowCount(); ++fila) {
    const std::uint32_t recno = accesos.recnoAt(fila);
    if (recno == excepto) continue;
    const QString h = hash ? accesos.valueAt(fila, hash->index()).toString() : QString();
    if (ClaveDeFila(h, accesos.valueAt(fila, iClave).toString(), texto)) return recno;
  }
  return 0;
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

}  // namespace tav::shell
