#pragma once
// A program folder as the first start of a machine set it up: machine 3 of
// さくら小学校, stand-alone, at the usual screen, its stamp library in place
// and its data folder C:\DATA\ with an empty catalogue.
#include <QString>

#include "support/testenv.h"

namespace testenv {

inline void SetUpProgramFolder(const TempDrives& drives, const QString& program) {
    drives.WriteBytes(program + "kipoinit.dat", Cp932Lines({" 800 ", " 600 ", " 8 ", " 8 ", " 776 ", " 492 "}));
    drives.WriteBytes(program + "KIPODRV.DAT",
                      Cp932Lines({"C:\\DATA\\", "", "", "C:\\CRS\\", "F:\\DUVEZER\\", "3", "さくら小学校", "単体"}));
    drives.WriteBytes(program + "IMG\\STPSET.DAT", "marker");
    drives.WriteBytes(program + "IMG\\STPMST.TXT", Cp932Lines({"1"}));
    drives.WriteBytes("C:\\DATA\\KIPOMENU2.DAT", Cp932Lines({" 0 "}));
}

}  // namespace testenv
