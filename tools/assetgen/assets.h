// Every picture the program loads, one function each.
#pragma once

#include <QImage>

QImage background();       // Image1.jpg
QImage medallion();        // Image4.jpg
QImage welcome();          // Picture2.jpg
QImage gateLeft();         // Picture5.jpg
QImage gateRight();        // Picture4.jpg
QImage clickHere();        // Image2.jpg
QImage aboutPanel();       // Picture6.jpg
QImage siteLink();         // Image5.jpg
QImage closeButton();      // Image6.jpg
QImage helpGround();       // Picture7.jpg
QImage helpText();         // Image7.jpg
QImage helpStrip();        // Image8.jpg
QImage creditsStrip();     // Picture1.jpg
QImage minimiseIcon();     // Image3.png
QImage audioIcon();        // ImageList1-1.png
QImage helpIcon();         // ImageList1-2.png
QImage aboutIcon();        // ImageList1-3.png
QImage siteIcon();         // ImageList1-4.png
QImage exitIcon();         // ImageList1-5.png
QImage windowIcon();       // Form1.png, olvarin.png
QImage handCursor();       // hand.png
