#pragma once

#include "UI/Foundation/ViewController.h"

class QLabel;

// Stands for a scene whose screen comes with a later part of the
// application: its title and a short notice that it is not here yet.
class PlaceholderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString &title, QWidget *parent = nullptr);

private:
    QLabel *m_notice;
};
