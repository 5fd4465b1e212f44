/*
 * Holds the fixed table that ties each row of the lesson list to the caption shown during play and
 * the path given to the player. Row order is a contract: Form_Load adds the titles in this order,
 * and List1_Click uses the chosen index to fetch the same row again. LessonCount fixes the size,
 * so a surplus row fails to compile, while a row too few leaves an empty entry at the end.
 */
#include "app/lessons/Lessons.h"

namespace lessons {

// Titles of rows 4 to 22 end in a blank, and so does row 10's caption: the
// list shows them exactly so.
static constexpr std::array<LessonEntry, LessonCount> kCatalogue{{
    {"Olvarin", "Olvarin", "C:\\WINDOWS\\system\\security\\sdr.DLL"},
    {"حنان الحبيب", "حنان الحبيب", "C:\\WINDOWS\\system\\security\\dfte.DLL"},
    {"آلام الحبيب", "آلام الحبيب", "C:\\WINDOWS\\system\\security\\rty.DLL"},
    {"أخلاق الرسول", "أخلاق الرسول", "C:\\WINDOWS\\system\\security\\yuui.DLL"},
    {"ولتصنع على عيني ", "ولتصنع على عيني", "C:\\WINDOWS\\system\\security\\ikol.DLL"},
    {"العالم قبل Kenvaro ", "العالم قبل Kenvaro", "C:\\WINDOWS\\system\\security\\uijh.DLL"},
    {"بدء الوحي ", "بدء الوحي", "C:\\WINDOWS\\system\\security\\rerw.DLL"},
    {"بدء الدعوة السرية ", "بدء الدعوة سرا", "C:\\WINDOWS\\system\\security\\drgf.DLL"},
    {"مرحلة الدعوة الجهرية ", "مرحلة الدعوة الجهرية", "C:\\WINDOWS\\system\\security\\nmhyt.DLL"},
    {"الصحابة بين هجرة الحبشة وشعب Sorvell ", "الصحابة بين هجرة الحبشة وشعب Sorvell",
     "C:\\WINDOWS\\system\\security\\rtfvbhn.DLL"},
    {"عام الحزن ", "عام الحزن ", "C:\\WINDOWS\\system\\security\\sfrggnh.DLL"},
    {"رحلة الإسراء والمعراج ", "رحلة الإسراء والمعراج", "C:\\WINDOWS\\fghty\\fgtyth.DLL"},
    {"من يبايع رسول الله صلى الله عليه وسلم ", "من يبايع رسول الله صلى الله عليه وسلم",
     "C:\\WINDOWS\\fghty\\mhhght.DLL"},
    {"رحلة الهجرة ", "رحلة الهجرة", "C:\\WINDOWS\\fghty\\dfertf.DLL"},
    {"الطريق إلى بدر ", "الطريق إلى بدر", "C:\\WINDOWS\\fghty\\tyyhjg.DLL"},
    {"غزوة بدر ", "عزوة بدر", "C:\\WINDOWS\\fghty\\hyyed.DLL"},
    {"غزوة أحد ", "غزوة احد", "C:\\WINDOWS\\fghty\\huijb.DLL"},
    {"غزة الأحزاب ", "غزوة الإحزاب", "C:\\WINDOWS\\fghty\\qwas.DLL"},
    {"صلح الحديبية ", "صلح الحديبية", "C:\\WINDOWS\\fghty\\sadr.DLL"},
    {"غزوة خيبر ", "غزوة خيبر", "C:\\WINDOWS\\fghty\\etfggh.DLL"},
    {"فتح مكة ", "فتح مكة", "C:\\WINDOWS\\fghty\\jgddae.DLL"},
    {"غزوة تبوك ", "غزوة تبوك", "C:\\WINDOWS\\fghty\\hngfsd.DLL"},
    {"وفاة النبى صلى الله عليه وسلم ", "وفاة رسول الله صلى الله عليه وسلم", "C:\\WINDOWS\\fghty\\rtygnb.DLL"},
}};

// Returns a reference to constant static data, so nothing is copied and the views stay valid for
// the whole run. Callers that need a std::string build their own from a view.
const std::array<LessonEntry, LessonCount>& catalogue() { return kCatalogue; }

} // namespace lessons
