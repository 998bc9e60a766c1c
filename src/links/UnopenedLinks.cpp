#include "links/UnopenedLinks.h"

QList<Link> UnopenedLinks::all() const {
    QList<Link> links;
    if (onPicker)
        links.append(*onPicker);
    links.append(waiting);
    return links;
}

QStringList UnopenedLinks::places() const {
    QStringList places;
    if (onPicker)
        places.append(QStringLiteral("the link on the picker"));
    for (qsizetype i = 0; i < waiting.size(); ++i)
        places.append(QStringLiteral("waiting link %1 of %2").arg(i + 1).arg(waiting.size()));
    return places;
}
