// The window as designed: every control's place, size, texts and settings.
#include "app/Form1.h"

#include <algorithm>

using form::Pointer;

namespace {

// Positions and sizes are in twips, relative to the parent. The window itself and the Image
// controls are given -1 in place of a tab index.
void place(form::Control& c, float left, float top, float width, float height, int tab) {
    c.Left.init(left);
    c.Top.init(top);
    c.Width.init(width);
    c.Height.init(height);
    c.TabIndex = tab;
}

// Only records the settings; the constructor calls armDesigned() after the whole design is done.
void timer(form::Timer& t, int interval, bool enabled) {
    t.Interval.init(interval);
    t.Enabled.init(enabled);
}

// Marks the label as auto-sized and stores a pointer to the measure, which must therefore outlive
// the label. The place given earlier is only provisional, since the loop at the end of design()
// resizes the label to its text.
void label(form::Label& l, const char* caption, form::Color fore, int alignment, int backStyle,
           form::TextMeasure& measure) {
    l.Caption.init(caption);
    l.ForeColor.init(fore);
    l.Alignment = alignment;
    l.BackStyle = backStyle;
    l.AutoSize = true;
    l.measure = &measure;
}

// Red is in the lowest byte and blue in the third, so 0x40 alone is a dark red.
constexpr form::Color White = 0x00FFFFFF;
constexpr form::Color DarkRed = 0x00000040;

} // namespace

// Called once, first in the constructor, when svc_ is already bound. The label fitting at the end
// reads back the designed places, so it has to stay behind all the place() and label() calls.
void Form1::design() {
    form::TextMeasure& m = svc_.textMeasure;

    Caption.init("Olvarin");
    BackColor.init(0x00008080);
    Icon = "Form1.png";
    Visible.init(false);  // created hidden; shown after Load
    // At 15 twips per pixel this is 712 by 557 pixels. Timer10 and Timer11 step the width from and
    // back to this 10680, so their limits depend on it.
    place(*this, 0, 0, 10680, 8355, -1);

    place(Picture6, 0, 0, 10680, 8400, 20);
    Picture6.Picture.init("Picture6.jpg");
    place(Image6, 120, 6960, 1800, 780, -1);
    Image6.Picture.init("Image6.jpg");
    Image6.MousePointer.init(Pointer::Custom);
    place(Image5, 3600, 4440, 2565, 1785, -1);
    Image5.Picture.init("Image5.jpg");
    Image5.MousePointer.init(Pointer::Custom);

    // Wider than the window on purpose: the buttons at 11040 start at 10800 in window terms,
    // beyond the 10680 edge, and come into view only when Timer10 widens the window.
    place(Picture7, -240, 0, 12615, 12120, 17);
    Picture7.Picture.init("Picture7.jpg");
    Picture7.BorderStyle.init(1);
    place(Cmnd2, 11040, 7200, 735, 615, 19);
    Cmnd2.Text.init("إغلاق");
    timer(Timer11, 1, false);
    timer(Timer10, 1, false);
    place(Cmnd1, 11040, 6120, 735, 615, 18);
    Cmnd1.Text.init("إيقاف");
    timer(Timer9, 1, false);
    place(Image8, 10800, 0, 2775, 105915, -1);
    Image8.Picture.init("Image8.jpg");
    place(Image7, 0, 0, 10860, 105495, -1);
    Image7.Picture.init("Image7.jpg");

    place(R1, 4560, 5520, 5895, 1455, 16);

    place(Check1, 6120, 5040, 255, 255, 10);
    Check1.Caption.init("Check1");
    Check1.BackColor.init(DarkRed);
    Check1.Value.init(0);
    Check1.MousePointer.init(Pointer::Custom);

    place(List1, 6600, 1080, 3495, 4155, 9);
    List1.MousePointer.init(Pointer::Custom);

    // Timer8 and Timer6 start enabled and pace the loading screen: after 6 seconds the covers
    // part, and after 17 seconds the entry picture slides in.
    timer(Timer8, 17000, true);
    timer(Timer7, 1, false);
    timer(Timer6, 6000, true);
    timer(Timer5, 1, false);
    timer(Timer4, 1, false);

    place(Picture2, 0, 0, 11175, 8415, 4);
    Picture2.Picture.init("Picture2.jpg");
    Picture2.ToolTipText.init("اضغط على الأيقونة");
    // The two covers meet with a small overlap: this one ends at 5295 and Picture4 starts at 5280,
    // so no gap shows between them.
    place(Picture5, 0, 0, 5295, 8415, 8);
    Picture5.Picture.init("Picture5.jpg");
    Picture5.ToolTipText.init("انتظر التحميل");
    place(Picture4, 5280, 0, 5535, 8415, 7);
    Picture4.Picture.init("Picture4.jpg");
    Picture4.ToolTipText.init("انتظر التحميل");
    // Starts outside the right edge of the window. Timer7 stops it at 7440, where its right edge
    // is 7440 + 2970 = 10410, inside the window.
    place(Image2, 10800, 120, 2970, 2790, -1);
    Image2.Picture.init("Image2.jpg");
    Image2.ToolTipText.init("اضغط هنا");
    Image2.MousePointer.init(Pointer::Custom);

    timer(Timer3, 60000, true);

    place(Picture1, 240, 7440, 10335, 255, 2);
    Picture1.Picture.init("Picture1.jpg");
    Picture1.BackColor.init(DarkRed);
    // The first pass starts from this Left; later ones start from minus the measured width.
    place(Label5, -8880, 0, 9120, 195, 3);
    label(Label5,
          "سلسلة Olvarin /  من إنتاج : Quorrel  / ألقاها  فضيلة الشيخ Ilvenor في شهر رمضان 1430 هـ   ",
          White, 2, 0, m);

    timer(Timer2, 1, false);

    ImageList1.images = {"ImageList1-1.png", "ImageList1-2.png", "ImageList1-3.png",
                         "ImageList1-4.png", "ImageList1-5.png"};

    place(Toolbar1, 0, 0, 10680, 810, 1);
    Toolbar1.imageList = &ImageList1;
    Toolbar1.ButtonWidth = 1590;
    Toolbar1.ButtonHeight = 780;
    Toolbar1.MousePointer.init(Pointer::Custom);
    // The second string of each row is the key that Toolbar1_ButtonClick tests, so a caption can
    // change alone but a key cannot.
    Toolbar1.buttons = {
        {"خروج", "خروج", "خروج نهائي من البرنامج", 5},
        {"عن البرنامج", "عن البرنامج", "معلومات عن مصمم البرنامج", 3},
        {"مساعدة", "مساعدة", "كيفية استخدام البرنامج", 2},
        {"موقع Tamsivel", "Tamsivel", "Tamsivel صلى الله عليه وسلم", 4},
        {"الصوتيات", "الصوتيات", "صوتيات بصوت الشيخ Ilvenor", 1},
        {"شاشة التحميل", "الشريط", "الواجهة الرئيسية", 0},
    };
    place(Picture3, 9240, 0, 975, 615, 5);
    place(Label6, 450, 400, 375, 195, 6);
    label(Label6, "اسفل", form::SysButtonText, 2, 1, m);
    Label6.BackColor.init(form::SysButtonFace);
    place(Image3, 480, 120, 240, 240, -1);
    Image3.Picture.init("Image3.png");
    Image3.ToolTipText.init("جعل البرنامج اسفل في شريط المهام");
    Image3.MousePointer.init(Pointer::Custom);

    place(StatusBar1, 0, 7980, 10680, 375, 0);
    StatusBar1.panels = {
        {form::PanelStyle::Time, 1440, 1440, "10:16 ص", ""},
        {form::PanelStyle::Text, 1440, 1440, "Vessari", "Vessari"},
        {form::PanelStyle::Text, 3855, 1440, "موقع Tamsivel صلى الله عليه وسلم", "موقع Tamsivel صلى الله عليه وسلم"},
        {form::PanelStyle::Text, 3855, 1440, "برنامج Olvarin ", "برنامج Olvarin "},
    };

    timer(Timer1, 1000, true);

    place(Label7, 4380, 5040, 1635, 195, 15);
    label(Label7, "إعادة الدرس عند الإنتهاء", form::SysHighlightText, 1, 0, m);
    place(Label4, 2520, 6000, 915, 195, 14);
    label(Label4, "الدرس الآن هو", form::SysHighlightText, 1, 0, m);
    place(Image4, 240, 1080, 4275, 4140, -1);
    Image4.Picture.init("Image4.jpg");
    place(Label2, 1830, 6720, 1785, 195, 13);
    label(Label2, "مضى على تشغيل البرنامج", White, 1, 0, m);
    place(Label1, 885, 6720, 810, 195, 12);
    // Stands only until the first tick of Timer1 writes the running time.
    label(Label1, "00 : 00 : 00", White, 1, 0, m);
    place(Label3, 1440, 6000, 810, 195, 11);
    label(Label3, "إعادة الدرس", White, 1, 0, m);
    place(Image1, 0, 840, 10680, 7185, -1);
    Image1.Picture.init("Image1.jpg");
    Image1.MousePointer.init(Pointer::SizeAll);
    Image1.ToolTipText.init("تحريك البرنامج بأي مكان ");

    // Auto-sized labels take their caption's size in the window's font.
    // Right-aligned ones keep their right edge, which is where right-to-left
    // text starts; the credits line keeps its designed Left, where its pass
    // starts; the minimise caption stays centred on its place, so a taller
    // font still fits in the minimise area.
    for (form::Label* l : {&Label5, &Label6, &Label7, &Label4, &Label2, &Label1, &Label3}) {
        const float w = m.widthTwips(l->Caption.raw());
        // Both anchors are taken before Left and Width are overwritten. Label4 has its right edge
        // at 2520 + 915 = 3435; if its text measures 1000, its Left becomes 2435.
        const float right = l->Left.raw() + l->Width.raw();
        const float centre = l->Left.raw() + l->Width.raw() / 2;
        if (l->Alignment == 1) l->Left.init(right - w);
        if (l == &Label6) {
            l->Left.init(centre - w / 2);
            // Uses the designed height, so it must run before Height is set below. With a font 255
            // high, Top becomes 400 + (195 - 255) / 2 = 370.
            l->Top.init(l->Top.raw() + (l->Height.raw() - m.heightTwips()) / 2);
        }
        l->Width.init(w);
        l->Height.init(m.heightTwips());
    }

    // The lesson's caption stands left of its lead-in, clear of the lead-in
    // should the font make that wider, and a caption too wide for the room
    // between there and the window's left edge wraps onto further lines,
    // downward, keeping the right edge where the lead-in reads on into it.
    constexpr float LeadInGap = 90, LeftMargin = 120;
    // Needs the final Left of Label4, so it follows the loop. By design the edge is min(2250, 2520
    // - 90) = 2250; if Label4 grows to 1200 wide, its Left is 2235 and the edge moves to 2145.
    const float right = std::min(Label3.Left.raw() + Label3.Width.raw(), Label4.Left.raw() - LeadInGap);
    Label3.Left.init(right - Label3.Width.raw());
    // With the edge at 2250 the caption has 2250 - 120 = 2130 twips before it wraps. This must be
    // set before the fit below.
    Label3.WrapWidth = right - LeftMargin;
    Label3.fitToCaption(true);
}
