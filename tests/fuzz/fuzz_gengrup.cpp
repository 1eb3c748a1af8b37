// Fuzzes the reader of the ".dtg" file the outside group generator gives back: the input is the
// file. Whatever it holds, the reader returns records or refuses the file with a UserError; the
// names of the records are split as the import splits them.
#include <cstdint>

#include "core/UserError.h"
#include "exchange/LecturaDtg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray fichero =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    for (const tav::exchange::RegistroDtg& r : tav::exchange::LeerFicheroDtg(fichero)) {
      const auto partes = tav::exchange::PartirNombreDtg(r.Nombre);
      if (r.Asignaturas.size() > tav::exchange::kAsignaturasDtg || r.Grupo.size() != 1 ||
          partes.Nombre.size() > 50)
        __builtin_trap();
    }
  } catch (const tav::core::UserError&) {
  }
  return 0;
}
