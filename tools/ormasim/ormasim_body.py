def check_body(r, shapes, report):
    pass
def emit_body(r):
    return []
