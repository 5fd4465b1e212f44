// The help panel's scrolling instructions (Image7.jpg): a tall parchment
// with the whole guide, laid out to fill its height exactly.
#include "assets.h"
#include "ornament.h"
#include "paint.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

enum class Kind { Part, Heading, Para, Bullet, Question, Divider, Closing };

struct Block {
    Kind kind;
    const char* text;
};

// clang-format off
const Block guide[] = {
    {Kind::Part, "الدليل السريع"},
    {Kind::Bullet, "عند فتح البرنامج تسمع كلمة ترحيب قصيرة، وتظهر شاشة التحميل على هيئة باب مزخرف مغلق."},
    {Kind::Bullet, "بعد لحظات ينفتح مصراعا الباب، ثم تنزلق صورة «اضغط هنا» حتى تستقر في أعلى يمين الشاشة."},
    {Kind::Bullet, "اضغط على صورة «اضغط هنا» لتظهر قائمة الدروس والمشغل."},
    {Kind::Bullet, "اضغط على عنوان الدرس في القائمة فيبدأ تشغيله فورًا."},
    {Kind::Bullet, "ضع علامة في مربع «إعادة الدرس عند الإنتهاء» ليعاد الدرس من أوله كلما انتهى."},
    {Kind::Bullet, "استعمل أزرار المشغل للتشغيل والإيقاف المؤقت والإيقاف والتقديم وضبط الصوت."},
    {Kind::Bullet, "اسحب الخلفية المزخرفة بالفأرة لتنقل النافذة إلى أي مكان من الشاشة."},
    {Kind::Bullet, "اضغط على أيقونة «اسفل» ليصغر البرنامج إلى شريط المهام."},
    {Kind::Bullet, "في شريط الأدوات ستة أزرار: خروج، وعن البرنامج، ومساعدة، والموقع، والصوتيات، وشاشة التحميل."},
    {Kind::Divider, nullptr},

    {Kind::Part, "الدليل المفصل"},
    {Kind::Heading, "شاشة التحميل"},
    {Kind::Para, "عند فتح البرنامج تظهر شاشة التحميل على هيئة باب مزخرف من مصراعين، كُتب على أحدهما «انتظر التحميل»، وتسمع في أثناء ذلك كلمة ترحيب قصيرة تعرّفك بالسلسلة. لا تحتاج إلى فعل شيء في هذه المرحلة، فانتظر قليلًا حتى يكتمل التحميل."},
    {Kind::Para, "بعد ثوانٍ ينفتح المصراعان، فيمضي أحدهما إلى اليمين والآخر إلى اليسار، وتظهر من خلفهما صورة الترحيب. ويمكنك في أثناء ذلك أن تحرك النافذة بسحب صورة الباب أو صورة الترحيب بالفأرة."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "صورة «اضغط هنا»"},
    {Kind::Para, "بعد انفتاح الباب بقليل تنزلق صورة «اضغط هنا» من طرف النافذة حتى تستقر في أعلى يمين صورة الترحيب. وعندما تمر الفأرة فوقها يظهر حولها إطار، ويتحول المؤشر إلى يد، دلالةً على أنها تستجيب للضغط."},
    {Kind::Para, "اضغط عليها مرة واحدة فتختفي صورة الترحيب، وتظهر الواجهة الرئيسية بما فيها: قائمة الدروس، ومربع إعادة الدرس، والمشغل، والساعة، وسطر الأسماء."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "اختيار الدرس من القائمة"},
    {Kind::Para, "في يمين الواجهة قائمة بيضاء فيها عناوين الدروس الثلاثة والعشرين مرتبة من الأول إلى الأخير. إذا لم تظهر العناوين كلها فمرر القائمة بعجلة الفأرة أو بشريط التمرير الذي بجانبها، ثم اضغط على عنوان الدرس الذي تريده."},
    {Kind::Para, "يبدأ الدرس المختار بالتشغيل فورًا، ويظهر في أسفل الواجهة سطر «الدرس الآن هو» ومعه اسم الدرس، لتعرف دائمًا ما الذي تستمع إليه. وإذا اخترت درسًا آخر في أثناء التشغيل توقف الدرس الحالي وبدأ الدرس الجديد من أوله."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "مربع إعادة الدرس"},
    {Kind::Para, "تحت القائمة مربع صغير بجانبه عبارة «إعادة الدرس عند الإنتهاء». إذا وضعت فيه علامة بالضغط عليه أعاد البرنامج الدرس الحالي من أوله كلما وصل إلى نهايته، فتكرر الاستماع دون أن تعود إلى القائمة."},
    {Kind::Para, "اضغط على المربع مرة أخرى لتزيل العلامة، فيتوقف الدرس عند نهايته ولا يعاد."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "أزرار المشغل"},
    {Kind::Para, "تحت مربع الإعادة يظهر المشغل بأزراره المعروفة:"},
    {Kind::Bullet, "زر التشغيل والإيقاف المؤقت: يوقف الدرس مؤقتًا، ثم يستأنفه من الموضع نفسه."},
    {Kind::Bullet, "زر الإيقاف: يوقف الدرس ويعيده إلى بدايته."},
    {Kind::Bullet, "شريط التقدم: اسحب مؤشره أو اضغط على موضع منه لتنتقل إلى أي جزء من الدرس، وهو يبين لك موضعك من الدرس."},
    {Kind::Bullet, "الصوت: ارفع مستوى الصوت أو اخفضه، أو اكتمه ثم أعده."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "شريط الأدوات"},
    {Kind::Para, "في أعلى النافذة شريط فيه ستة أزرار مرتبة من اليمين إلى اليسار. يتحول المؤشر فوقها إلى يد، وإذا أبقيت الفأرة فوق زر ظهر تلميح يشرح عمله:"},
    {Kind::Bullet, "«خروج»: يسألك البرنامج «هل تريد الخروج من البرنامج»، فاختر «نعم» للخروج نهائيًا، أو «لا» لتبقى."},
    {Kind::Bullet, "«عن البرنامج»: يفتح لوحة فيها وصف قصير للبرنامج، وصورة تنقلك إلى صفحة الموقع، وزر «إغلاق»."},
    {Kind::Bullet, "«مساعدة»: يفتح هذه اللوحة التي تقرأ فيها التعليمات."},
    {Kind::Bullet, "الموقع: يفتح الصفحة الرئيسية للموقع المصاحب للسلسلة في متصفحك."},
    {Kind::Bullet, "«الصوتيات»: يعيدك إلى واجهة الدروس الصوتية إذا كانت لوحة «عن البرنامج» مفتوحة."},
    {Kind::Bullet, "«شاشة التحميل»: يعيد عرض حركة مصراعي الباب."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "لوحة «عن البرنامج»"},
    {Kind::Para, "تعرض هذه اللوحة وصفًا للبرنامج ومن صنعه. اضغط على صورة الكرة الأرضية المكتوب تحتها «زيارة صفحة الموقع» لتفتح صفحة السلسلة في المتصفح، واضغط على زر «إغلاق» في أسفلها لتعود إلى الدروس. وإذا مررت الفأرة فوق إحدى الصورتين ظهر حولها إطار."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "تحريك النافذة"},
    {Kind::Para, "ليس للنافذة شريط عنوان، فهي تتحرك بطريقة أخرى: ضع الفأرة على الخلفية المزخرفة فيتحول المؤشر إلى أسهم في أربعة اتجاهات، ويظهر تلميح «تحريك البرنامج بأي مكان»، ثم اسحب لتنقل النافذة إلى المكان الذي تريده من الشاشة."},
    {Kind::Para, "وتعمل الطريقة نفسها على صورة الترحيب وعلى مصراعي الباب في شاشة التحميل. وعند فتح البرنامج تظهر النافذة في وسط الشاشة."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "التصغير بأيقونة «اسفل»"},
    {Kind::Para, "في أعلى النافذة أيقونة سهم متجه إلى الأسفل مكتوب تحتها «اسفل». اضغط عليها ليصغر البرنامج إلى شريط المهام، ويستمر الدرس في التشغيل وأنت تعمل في برامج أخرى. ولتعيد النافذة اضغط على زر البرنامج في شريط المهام."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "الساعة"},
    {Kind::Para, "في أسفل الواجهة عبارة «مضى على تشغيل البرنامج» وبجانبها ساعة تبدأ من 00:00:00 وتزيد كل ثانية، فتبين الساعات والدقائق والثواني التي مضت منذ فتحت البرنامج، وتعرف بها كم قضيت في الاستماع."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "سطر الأسماء وشريط الحالة"},
    {Kind::Para, "قرب أسفل النافذة شريط أحمر داكن يمر عليه سطر أبيض يذكر اسم السلسلة ومن أنتجها ومن ألقاها. يمر السطر من طرف إلى طرف بعد ظهور الواجهة، ثم يعود فيمر مرة كل دقيقة."},
    {Kind::Para, "وفي أسفل النافذة شريط الحالة، وفيه الوقت الحالي، واسم البرنامج، واسم الموقع المصاحب للسلسلة."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "لوحة المساعدة"},
    {Kind::Para, "عند الضغط على زر «مساعدة» تتسع النافذة قليلًا وتظهر هذه اللوحة، وتتحرك التعليمات إلى الأعلى ببطء من تلقاء نفسها حتى تمر كلها، ثم تعود من أولها. وبجانب اللوحة زران:"},
    {Kind::Bullet, "«إيقاف»: يوقف حركة التعليمات لتقرأ على مهل، ويتغير اسمه إلى «تشغيل»."},
    {Kind::Bullet, "«تشغيل»: يستأنف الحركة من حيث توقفت، ويعود اسمه «إيقاف»."},
    {Kind::Bullet, "«إغلاق»: يغلق لوحة المساعدة، فتعود النافذة إلى حجمها، وتبدأ التعليمات من أولها في المرة القادمة."},
    {Kind::Divider, nullptr},
    {Kind::Heading, "مؤشر الفأرة"},
    {Kind::Para, "يتغير شكل المؤشر ليدلك على ما يمكن فعله: يصير يدًا فوق الأزرار والصور التي تستجيب للضغط وفوق القائمة ومربع الإعادة، ويصير أسهمًا في أربعة اتجاهات فوق الخلفية التي تحرك بها النافذة."},
    {Kind::Divider, nullptr},

    {Kind::Part, "أسئلة شائعة"},
    {Kind::Question, "لا أسمع صوتًا، فما العمل؟"},
    {Kind::Para, "تأكد أنك اخترت درسًا من القائمة، وأن الصوت غير مكتوم في المشغل، ثم تأكد من مستوى الصوت في الجهاز ومن توصيل السماعات."},
    {Kind::Question, "لا أرى قائمة الدروس."},
    {Kind::Para, "تظهر القائمة بعد الضغط على صورة «اضغط هنا». انتظر حتى ينفتح باب شاشة التحميل وتستقر الصورة في أعلى اليمين، ثم اضغط عليها."},
    {Kind::Question, "كيف أستمع إلى الدرس نفسه مرة أخرى؟"},
    {Kind::Para, "اضغط على عنوانه في القائمة مرة أخرى فيبدأ من أوله، أو ضع علامة في مربع «إعادة الدرس عند الإنتهاء» ليعاد من تلقاء نفسه."},
    {Kind::Question, "كيف أنتقل إلى موضع معين في الدرس؟"},
    {Kind::Para, "اسحب مؤشر شريط التقدم في المشغل إلى الموضع الذي تريده، أو اضغط على ذلك الموضع من الشريط."},
    {Kind::Question, "فتحت البرنامج مرة ثانية فأغلق نفسه، لماذا؟"},
    {Kind::Para, "يعمل البرنامج في نسخة واحدة، فإذا كان مفتوحًا من قبل أغلقت النسخة الجديدة نفسها. ابحث عن النسخة المفتوحة في شريط المهام."},
    {Kind::Question, "أين ذهبت النافذة بعد الضغط على «اسفل»؟"},
    {Kind::Para, "صغرت إلى شريط المهام، فاضغط على زر البرنامج هناك لتعيدها."},
    {Kind::Question, "كيف أخرج من البرنامج؟"},
    {Kind::Para, "اضغط على زر «خروج» في شريط الأدوات، ثم اختر «نعم»."},
    {Kind::Question, "أين أجد المزيد عن السلسلة؟"},
    {Kind::Para, "اضغط على زر الموقع في شريط الأدوات، أو على صورة «زيارة صفحة الموقع» في لوحة «عن البرنامج»."},
    {Kind::Divider, nullptr},
    {Kind::Closing, "نسأل الله أن ينفع بهذه الدروس"},
};
// clang-format on

constexpr int width = 724, height = 7033;
// Only x 16..712 ever shows; the text keeps well inside it.
constexpr double textLeft = 52, textRight = 676, textWidth = textRight - textLeft;
constexpr double visibleCentre = (16 + 712) / 2.0;
constexpr double bulletIndent = 30;
constexpr double lineHeight = 40;

const QColor headingInk{22, 70, 52};
const QColor questionInk{120, 28, 24};

QFont bodyFont() { return font(Face::Sans, 20); }
QFont headingFont() { return font(Face::NaskhBold, 30); }
QFont questionFont() { return font(Face::SansBold, 20); }

// Height of a block without the flexible space around dividers.
double blockHeight(const Block& b) {
    switch (b.kind) {
    case Kind::Part: return 110;
    case Kind::Heading: return 64;
    case Kind::Para: return drawParagraph(nullptr, 0, 0, textWidth, b.text, bodyFont(), pal::ink, lineHeight) + 12;
    case Kind::Bullet:
        return drawParagraph(nullptr, 0, 0, textWidth - bulletIndent, b.text, bodyFont(), pal::ink, lineHeight) + 8;
    case Kind::Question: return 50;
    case Kind::Divider: return 40;
    case Kind::Closing: return 96;
    }
    return 0;
}

void sectionDivider(QPainter& p, double y) {
    const double cx = visibleCentre;
    p.setPen(QPen(withAlpha(pal::goldDark, 200), 1.3));
    p.drawLine(QPointF(cx - 250, y), QPointF(cx - 30, y));
    p.drawLine(QPointF(cx + 30, y), QPointF(cx + 250, y));
    p.setPen(QPen(withAlpha(pal::goldDark, 120), 1));
    p.drawLine(QPointF(cx - 200, y + 5), QPointF(cx - 40, y + 5));
    p.drawLine(QPointF(cx + 40, y + 5), QPointF(cx + 200, y + 5));
    rosette(p, {cx, y}, 22, pal::goldDark, withAlpha(pal::gold, 110), pal::parchment, 1.1);
    for (double dx : {-262.0, 262.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal::goldDark);
        p.drawPolygon(QPolygonF{{cx + dx, y - 5}, {cx + dx + 5, y}, {cx + dx, y + 5}, {cx + dx - 5, y}});
    }
}

void partBanner(QPainter& p, double top, const QString& title) {
    const QRectF band(textLeft - 8, top + 16, textWidth + 16, 70);
    p.setPen(QPen(pal::gold, 1.6));
    p.setBrush(pal::green);
    p.drawRoundedRect(band, 12, 12);
    p.setPen(QPen(withAlpha(pal::goldLight, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(band.adjusted(5, 5, -5, -5), 8, 8);
    for (double x : {band.left() + 40, band.right() - 40}) {
        p.setPen(QPen(pal::gold, 1.2));
        p.setBrush(pal::greenDeep);
        p.drawPolygon(starPolygon({x, band.center().y()}, 20, 8, 3, 0));
    }
    drawLine(p, band, title, font(Face::NaskhBold, 34), pal::goldLight);
}

void headingLine(QPainter& p, double top, const QString& title) {
    const QRectF box(textLeft, top + 8, textWidth, 50);
    const QSizeF size = lineSize(title, headingFont());
    // A small eight-pointed star leads the heading from the right.
    const QPointF star(textRight - 10, box.center().y() + 2);
    p.setPen(QPen(pal::goldDark, 1));
    p.setBrush(pal::gold);
    p.drawPolygon(starPolygon(star, 10, 8, 3, 0));
    drawLine(p, box.adjusted(0, 0, -30, 0), title, headingFont(), headingInk, Qt::AlignRight | Qt::AlignVCenter);
    p.setPen(QPen(withAlpha(pal::gold, 170), 1.2));
    const double y = box.bottom() + 2;
    p.drawLine(QPointF(textRight - 30 - size.width(), y), QPointF(textRight, y));
}

void titleBlock(QPainter& p) {
    const double cx = visibleCentre;
    rosette(p, {cx, 92}, 62, pal::goldDark, withAlpha(pal::gold, 120), pal::parchment, 1.3);
    drawLine(p, QRectF(16, 166, 696, 60), "كيفية استخدام البرنامج", font(Face::NaskhBold, 44), headingInk);
    drawLine(p, QRectF(16, 226, 696, 40), "Olvarin", font(Face::LatinBold, 28), pal::goldDark, Qt::AlignCenter,
             false);
    drawLine(p, QRectF(16, 266, 696, 36), "دليل المستمع إلى السلسلة الصوتية", font(Face::Naskh, 22), pal::ink);
}
constexpr double titleHeight = 320;

} // namespace

QImage helpText() {
    QImage img = canvas(width, height, pal::parchment);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // A faint darker lattice and edges worn a shade deeper.
    PatternStyle s;
    s.kind = PatternStyle::StarCross;
    s.cell = 90;
    s.band = withAlpha(pal::goldDark, 22);
    s.bandWidth = 2;
    s.origin = {visibleCentre, 0};
    starPattern(p, img.rect(), s);
    QLinearGradient edge(16, 0, 712, 0);
    edge.setColorAt(0, QColor(120, 90, 40, 50));
    edge.setColorAt(0.08, QColor(120, 90, 40, 0));
    edge.setColorAt(0.92, QColor(120, 90, 40, 0));
    edge.setColorAt(1, QColor(120, 90, 40, 50));
    p.fillRect(img.rect(), edge);
    runningBorder(p, QRectF(20, 0, 12, height), pal::goldDark, withAlpha(pal::gold, 120));
    runningBorder(p, QRectF(696, 0, 12, height), pal::goldDark, withAlpha(pal::gold, 120));

    titleBlock(p);

    // Whatever height the text leaves over goes evenly round the dividers,
    // so the guide runs to the picture's foot.
    double fixed = titleHeight + 24;
    int dividers = 0;
    for (const Block& b : guide) {
        fixed += blockHeight(b);
        if (b.kind == Kind::Divider) ++dividers;
    }
    const double spare = (height - fixed) / dividers;
    if (spare < 0 || spare > 120 || qEnvironmentVariableIsSet("ASSETGEN_VERBOSE"))
        std::fprintf(stderr, "Image7.jpg: %.0f px spare per divider (text %.0f of %d)\n", spare, fixed, height);
    const double flex = std::max(0.0, spare);

    double y = titleHeight;
    for (const Block& b : guide) {
        const double h = blockHeight(b);
        switch (b.kind) {
        case Kind::Part: partBanner(p, y, b.text); break;
        case Kind::Heading: headingLine(p, y, b.text); break;
        case Kind::Para: drawParagraph(&p, textLeft, y, textWidth, b.text, bodyFont(), pal::ink, lineHeight); break;
        case Kind::Bullet: {
            p.setPen(Qt::NoPen);
            p.setBrush(pal::goldDark);
            const QPointF c(textRight - 9, y + lineHeight / 2 + 2);
            p.drawPolygon(QPolygonF{{c.x(), c.y() - 6}, {c.x() + 5, c.y()}, {c.x(), c.y() + 6}, {c.x() - 5, c.y()}});
            drawParagraph(&p, textLeft, y, textWidth - bulletIndent, b.text, bodyFont(), pal::ink, lineHeight);
            break;
        }
        case Kind::Question:
            drawLine(p, QRectF(textLeft, y + 6, textWidth, 40), b.text, questionFont(), questionInk,
                     Qt::AlignRight | Qt::AlignVCenter);
            break;
        case Kind::Closing:
            drawLine(p, QRectF(16, y, 696, 44), b.text, font(Face::NaskhBold, 26), headingInk);
            drawLine(p, QRectF(16, y + 46, 696, 34), "فريق Olvarin", font(Face::Naskh, 20), pal::goldDark);
            break;
        case Kind::Divider:
            y += flex / 2;
            sectionDivider(p, y + 20);
            y += flex / 2;
            break;
        }
        y += h;
    }
    return img;
}
