/*
 * Stores the school's bank details once and then runs the billing service for September, October
 * and November, adding up the charges it reports. The same DatosRemesa value feeds the stored row
 * and each request, so both describe the same account. The listing is prepared last, after the
 * three months have gone through.
 */
#include "DemoRemesas.h"

#include <QDir>

#include "dbf/Table.h"
#include "services/Remesas.h"

namespace tav::demo {

int EscribirRemesasDemo(const QString& carpeta, const QString& terminal, int ano) {
  services::DatosRemesa datos{QStringLiteral("Q2868001E"),  QStringLiteral("000"),
                              QStringLiteral("IES MIGUEL DE CERVANTES"), QStringLiteral("2038"),
                              QStringLiteral("1001"),       QDate(ano, 9, 1),
                              QStringLiteral("Q2868001E"),  QStringLiteral("000"),
                              QStringLiteral("IES MIGUEL DE CERVANTES"), QStringLiteral("2038"),
                              QStringLiteral("1001"),       QStringLiteral("61"),
                              QStringLiteral("6000123456")};
  {
    // The inner block lets go of REM_DAT before HazRemesa is given the same folder.
    auto t = dbf::Table::open(QDir(carpeta).filePath(QStringLiteral("REM_DAT")));
    if (t->recordCount() == 0) {
      dbf::Record r = t->blank();
      r.setValue(QStringLiteral("P_NIF"), datos.PNif);
      r.setValue(QStringLiteral("P_SUFIJO"), datos.PSufijo);
      r.setValue(QStringLiteral("P_NOMBRE"), datos.PNombre);
      r.setValue(QStringLiteral("P_ENTIDAD"), datos.PEntidad);
      r.setValue(QStringLiteral("P_OFICINA"), datos.POficina);
      r.setValue(QStringLiteral("P_FECHA"), datos.PFecha);
      r.setValue(QStringLiteral("O_NIF"), datos.ONif);
      r.setValue(QStringLiteral("O_SUFIJO"), datos.OSufijo);
      r.setValue(QStringLiteral("O_NOMBRE"), datos.ONombre);
      r.setValue(QStringLiteral("O_ENTIDAD"), datos.OEntidad);
      r.setValue(QStringLiteral("O_OFICINA"), datos.OOficina);
      r.setValue(QStringLiteral("O_CONTROL"), datos.OControl);
      r.setValue(QStringLiteral("O_CUENTA"), datos.OCuenta);
      r.setValue(QStringLiteral("EUROS"), true);
      r.setValue(QStringLiteral("OBSERVACIO"),
                 QStringLiteral("Pueden abonar el recibo en la secretaría del centro, de 9 a 13 h."));
      t->append(r);
    }
  }
  int cargos = 0;
  for (int mes : {9, 10, 11}) {
    services::PeticionRemesa p;
    p.CarpetaDatos = carpeta;
    p.CarpetaPuesto = terminal;
    p.Mes = mes;
    p.Datos = datos;
    // Only this month's copy gets the new date; datos and the stored P_FECHA stay at 1 September.
    // October, for example, is presented on the 1st and falls due on the 5th.
    p.Datos.PFecha = QDate(ano, mes, 1);
    p.Vencimiento = QDate(ano, mes, 5);
    p.Fichero = QDir(carpeta).filePath(QStringLiteral("TAV32n19.TXT"));
    const services::ResultadoRemesa r = services::HazRemesa(p);
    // The service reports failure as text in its result. Turning it into an exception stops the
    // later months from being billed after a failed one.
    if (!r.Error.isEmpty()) throw core::UserError(r.Error);
    cargos += r.Cargos;
  }
  // 11 is the last month of the loop above; change both together.
  services::PreparaListadoRemesa(terminal, 11);
  return cargos;
}

}  // namespace tav::demo
