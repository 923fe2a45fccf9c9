"""Reads an SVG document as an XML reader would and checks what a map's
document promises: SVG 1.1 with a viewBox, nothing that runs or loads, and a
title on every area. Prints the areas' titles, one a line, as UTF-8 in hex,
after their count; exits with 1 and the reason on a document that fails."""
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"


def main(path):
    root = ElementTree.parse(path).getroot()
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        return "the root is not an SVG 1.1 document"
    if len(root.get("viewBox", "").split()) != 4:
        return "no viewBox of four numbers"
    for element in root.iter():
        if element.tag in (SVG + "script", SVG + "foreignObject", SVG + "image", SVG + "use"):
            return "a " + element.tag + " element"
        for name, value in element.attrib.items():
            if name.endswith("href") or name.startswith("on"):
                return "an attribute " + name
            if "url(" in value and not value.startswith("url(#"):
                return "a reference outside the document: " + value
    areas = root.find(SVG + "g[@id='areas']")
    if areas is None:
        return "no group of areas"
    titles = []
    for path_element in areas.findall(SVG + "path"):
        title = path_element.find(SVG + "title")
        if title is None or not title.text:
            return "an area without a title"
        titles.append(title.text)
    print(len(titles))
    for title in titles:
        print(title.encode("utf-8").hex())
    return None


if __name__ == "__main__":
    failure = main(sys.argv[1])
    if failure:
        print(failure, file=sys.stderr)
        sys.exit(1)
