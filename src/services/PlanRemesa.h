#pragma once
// Inside the remittances only: what the making and the cancelling of a remittance (Remesas.cpp)
// share with its sealed plan and the carrying out of it (PlanRemesa.cpp). Callers include
// services/Remesas.h; nothing else includes this header.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "common/TrabajoPendiente.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "dbf/Table.h"
#include "services/LineasFacturacion.h"

namespace tav::core {
class InstallRoot;
}

namespace tav::services::remesas {

using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

inline const QString kTrabajoRemesa = QStringLiteral("Remesa");
inline const QString kTrabajoAnula = QStringLiteral("AnulaRemesa");
inline const QString kTablaRemesas = QStringLiteral("REMESAS");

QString txt(const Record& r, const char* campo);
QString ruta(const QString& carpeta, const QString& tabla);
// A file's path as REMESAS keeps it, so that two spellings of one file compare equal.
QString Absoluta(const QString& fichero);

// One at a time per data folder: remittances and cancellings both read marks and set them.
// Bloquea takes that lock without finishing anything first; `nombres`, the installation's root,
// names the lock file in its refusal as the school knows it.
inline const QString kBloqueoRemesas = QStringLiteral("REMESAS.LCK");
common::BloqueoDeTrabajo::Mensajes MensajesBloqueo();
std::unique_ptr<common::BloqueoDeTrabajo> Bloquea(const QString& carpeta,
                                                  const core::InstallRoot* nombres);

// The table of the marks each remittance set; folders of earlier years may lack it.
std::unique_ptr<Table> AbreRemesas(const QString& carpeta);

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

struct Plan {
  int Numero = 0, Mes = 0, Concepto = 0;
  QString Fichero;  // the bank file: a plain name in the folder the user chose
  QByteArray Bytes;
  QList<Marca> Marcas;
};

// Keeps the plan in the data folder, sealed under the key of the workstation `carpetaPuesto`.
void GuardaPlan(const QString& carpeta, const QString& carpetaPuesto, const Plan& p);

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
    // Locked in the order of the lines, not of the marks (the payers'): the locks of lines one
    // after another lie together, and the system keeps them as one.
    QList<std::uint32_t> lineas;
    for (const Marca& m : marcas)
      if (Existe(m.Registro)) lineas.append(m.Registro);
    std::sort(lineas.begin(), lineas.end());
    Table::RecordLocks bloqueadas(*t_);
    for (const std::uint32_t n : std::as_const(lineas)) bloqueadas.take(n);
    Table::Batch lote(*t_);
    // The lines read in one go, under their locks and the table's: what is stored now.
    const std::uint32_t primera = lineas.isEmpty() ? UINT32_MAX : lineas.first();
    const std::uint32_t ultima = lineas.isEmpty() ? 0 : lineas.last();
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

// Renames the plan of remittance `numero` aside, where no run looks for plans.
void ApartaPlan(const QString& carpeta, int numero);

// A remittance the SUPERVISOR set aside is kept so in REMESAS, the year's own record of its
// remittances, and not only by its plan's name: a row of its number naming no line (as its own
// row does), cancelled, with this text in EXPEDCC. It is written before the plan is renamed, under
// the remittances' lock, and no plan of that number, nor copy of one, is carried out after it.
inline const QString kApartada = QStringLiteral("APARTADA");
bool EsFilaApartada(const Record& r);

// A row of REMESAS as a mark: the month of a line, or (REGISTRO 0) the remittance's own row.
Marca MarcaDeFila(const Record& r);

// What REMESAS holds of remittance `numero`.
struct FilasDeRemesa {
  bool Terminada = false;         // its own row is there: the last thing a run of its plan writes
  bool Anulada = false;           // some row of it has been cancelled
  bool Apartada = false;          // the SUPERVISOR set it aside
  QSet<std::uint32_t> Registros;  // the lines it has a row for
  QList<std::pair<std::uint32_t, Marca>> Vivas;  // its rows not cancelled, by record number
  int Mes = 0;
};
FilasDeRemesa LeeFilas(Table& remesas, int numero);

// Who may give up a remittance left unfinished by a workstation that is gone, and where.
inline const QString kQuienLaAparta = QStringLiteral(
    "Si ese puesto ya no existe o se ha reinstalado, el SUPERVISOR puede apartarla desde "
    "«Facturación: Remesas y Recibos», al pulsar la remesa electrónica.");

// Carries out plan `p`, kept and recorded; see PlanRemesa.cpp. `corte` is called between its
// steps (PeticionRemesa::Corte). Returns false, having written nothing, for a remittance already
// finished.
bool EjecutaPlan(const QString& carpeta, const Plan& p, const std::function<void(int)>& corte);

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
void TerminaRemesa(const QString& carpeta, const QString& carpetaPuesto, int numero);

// The remittance's number a record of kTrabajoRemesa names; throws common::TrabajoRechazado when
// it names none.
int NumeroDelRegistro(const QStringList& a);

// The next number: above every remittance recorded and every plan not yet carried out.
int NumeroSiguiente(const QString& carpeta);

// Cancels the remittances of month `mes` and concept `concepto`, but those still pending, which
// go to `dejadas` when given (Remesas.cpp); when `soloContar`, only counts the marks.
int Anula(const QString& carpeta, int mes, int concepto, bool soloContar,
          const std::function<void(int, int)>& avance = {}, QList<int>* dejadas = nullptr);

}  // namespace tav::services::remesas
